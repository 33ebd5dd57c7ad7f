/*
 * Fills one adventure's row from stored numbers. SetItem writes the name and the star tally, shows
 * the requirement while it is unmet, and hands each level button its star value together with
 * whether it may be opened.
 */
#include "ui/adventure_item.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/label.h"
#include "game/game.h"
#include "language/game_languguage.h"
#include "language/pack_format.h"
#include "ui/level_item.h"

namespace {

// Gives an empty text while there is no game or no language, so callers need no check of their
// own.
std::string Text(const std::string& key) {
  Game* game = Game::instance;
  return game && game->language ? game->language->UsingPack()[key] : std::string();
}

}  // namespace

void AdventureItem::SetItem(int id, const std::vector<int>& stars, int allTimeStar, int requiredStar,
                            AdventureUI* aui) {
  if (lbName) lbName->text = Text("adventure" + std::to_string(id));
  long long won = 0;
  // Locked levels (-1) add nothing to the tally but still count in the maximum: {3, 2, -1} shows
  // 5/9. The sum stops at the largest int.
  for (int s : stars)
    if (s > 0) won = std::min<long long>(won + s, std::numeric_limits<int>::max());
  if (lbStarCount) lbStarCount->text = FormatPack("{0}/{1}", {std::to_string(won), std::to_string(3 * stars.size())});
  if (lbRequire) {
    lbRequire->text = FormatPack(Text("unlockreq"), {std::to_string(requiredStar)});
    lbRequire->gameObject()->SetActive(allTimeStar < requiredStar);
  }
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i]) continue;
    // A button past the stored entries stays locked rather than reading beyond them.
    const int star = i < stars.size() ? stars[i] : -1;
    // A level opens only if the total meets the requirement and its own stored value is not
    // negative.
    items[i]->SetItem(id, static_cast<int>(i), star, allTimeStar >= requiredStar && star >= 0, aui);
  }
}
