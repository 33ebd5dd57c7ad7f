/*
 * Runs the adventure selection screen. Refresh does the main work: it adds up the stars, opens
 * adventures whose requirement is now met, passes each row its values and picks the button that
 * gets focus first. ShowAdventurePanel calls it before showing the panel, and OnEnabled calls it
 * when the panel is switched on some other way, with refreshed_ keeping the two from both filling
 * it. LoadAdventure and HideAdventurePanel lead out, to a level or to the menu.
 */
#include "ui/adventure_ui.h"

#include <algorithm>
#include <limits>
#include <string>

#include "ads/sdk_manager.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/focus.h"
#include "engine/ui/label.h"
#include "engine/ui/tween.h"
#include "game/game.h"
#include "progress/persisten_data.h"
#include "progress/storage.h"
#include "ui/adventure_item.h"
#include "ui/level_item.h"

// Sums the stored star count of each adventure in the catalogue; 0 when there is no store.
int AdventureUI::TotalStars() {
  const Storage* storage = Storage::instance();
  if (!storage) return 0;
  // Wide and capped, as the store counts: a damaged store must not wrap round to a few stars.
  long long total = 0;
  for (size_t a = 0; a < storage->adventures.size(); ++a)
    total = std::min<long long>(total + PersistenData::GetAdventureStarCount(static_cast<int>(a)),
                                std::numeric_limits<int>::max());
  return static_cast<int>(total);
}

void AdventureUI::ShowAdventurePanel() {
  Refresh();
  // The flag is up only during Show, so an OnEnabled that Show causes skips a second fill, while a
  // later one still refreshes.
  refreshed_ = true;
  Show();
  refreshed_ = false;
}

void AdventureUI::OnEnabled() {
  if (!refreshed_) Refresh();
}

void AdventureUI::Refresh() {
  const Storage* storage = Storage::instance();
  const int total = TotalStars();  // unlocking adds no stars, so once is enough
  // The smaller of the two counts keeps both indexes in range; without a store no row is touched.
  const size_t rows = storage ? std::min(items.size(), storage->adventures.size()) : 0;
  LevelItem* newest = nullptr;
  for (size_t a = 0; a < rows; ++a) {
    const int id = static_cast<int>(a);
    const int required = storage->adventures[a].requiredStars;
    std::vector<int> stars = PersistenData::GetAdventureStars(id);
    // A first level still at -1 marks an adventure not yet opened. With a total of 12 and 10
    // required, it is set to 0, open with no stars, and the stars are read again so the row shows
    // the change at once.
    if (total >= required && !stars.empty() && stars[0] < 0) {
      PersistenData::SetLevelStar(id, 0, 0);
      stars = PersistenData::GetAdventureStars(id);
    }
    // Tested after the unlocking, so an adventure is opened in the store even if its row is gone.
    if (!items[a]) continue;
    items[a]->SetItem(id, stars, total, required, this);
    // Must follow SetItem, which brings the buttons up to date. Later levels overwrite earlier
    // ones, so the last unlocked button in row order is kept.
    for (const auto& level : items[a]->items)
      if (level && level->unlocked) newest = level.get();
  }
  if (lbTotalStars) lbTotalStars->text = std::to_string(total);
  // The keyboard and a game controller start on the newest level open, the one most likely played next.
  if (ShowPanel && newest && newest->boxClick)
    if (auto* scope = ShowPanel->GetComponent<engine::UIFocusScope>())
      scope->firstSelected = newest->boxClick->GetComponent<engine::Widget>();
  if (auto* fade = ShowPanel ? ShowPanel->GetComponent<engine::TweenAlpha>() : nullptr) {
    fade->ResetToBeginning();
    fade->PlayForward();
  }
}

void AdventureUI::HideAdventurePanel() {
  Hide();
  if (Game::instance) Game::instance->ShowMenuButtons();
}

void AdventureUI::LoadAdventure(int adventureID, int levelID) {
  // Set before the level is loaded, and even when there is no game to load it.
  SDKManager::GetInstance()->isGame = true;
  if (Game::instance) Game::instance->LoadGameplay(Game::GameplayMode::ADVENTURE, adventureID, levelID);
}
