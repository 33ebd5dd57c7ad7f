/*
 * Builds the adventure selection screen and connects it to the game. BuildAdventureScreen loads
 * the two repeated layouts and the screen, then walks the stored catalogue, making a row for each
 * adventure and a button for each level and binding their parts by path. The rows go into the
 * screen's list and the buttons into their row's list, which AdventureUI later fills with stars.
 * No star values are read here.
 */
#include "ui/adventure_screen.h"

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/game.h"
#include "language/game_languguage.h"
#include "progress/storage.h"
#include "ui/adventure_item.h"
#include "ui/adventure_ui.h"
#include "ui/level_item.h"
#include "ui/screen_layout.h"

using engine::GameObject;

namespace {

constexpr const char* kRowLayout = "ui/adventure_row.json";
constexpr const char* kLevelLayout = "ui/adventure_level.json";

// Binds one level button's parts, with paths relative to the button's own object `o`, and makes a
// click call ClickItem.
void WireLevel(GameObject* o, LevelItem* level) {
  level->locker = ui::BindObject(o, "locker");
  level->opener = ui::BindObject(o, "opener");
  level->star1 = ui::BindObject(o, "opener/stars/star1");
  level->star2 = ui::BindObject(o, "opener/stars/star2");
  level->star3 = ui::BindObject(o, "opener/stars/star3");
  level->lbName = ui::Bind<engine::UILabel>(o, "opener/number");
  level->boxClick = ui::BindButton(o, "");
  // The handler holds a Ref and tests it at each click, so a click after the level has gone does
  // nothing.
  engine::Ref<LevelItem> l(level);
  if (level->boxClick)
    level->boxClick->onClick.Subscribe([l] {
      if (l) l->ClickItem();
    });
}

}  // namespace

AdventureUI* BuildAdventureScreen(engine::Scene& s, GameObject* ui, Game* game) {
  std::optional<engine::Template> rowLayout = engine::Template::Load(kRowLayout);
  std::optional<engine::Template> levelLayout = engine::Template::Load(kLevelLayout);
  // Both layouts are checked before anything is put in the scene, so this failure leaves no
  // half-built screen behind.
  if (!rowLayout || !levelLayout) {
    engine::Log::Error("adventure screen: no row or level layout under ui/");
    return nullptr;
  }
  GameObject* root = ui::LoadScreen(s, "adventure", ui);
  if (!root) return nullptr;
  auto* screen = root->AddComponent<AdventureUI>();
  screen->ShowPanel = root;
  screen->lbTotalStars = ui::Bind<engine::UILabel>(root, "total/count");
  if (game && game->language) game->language->lbAdventureTitle = ui::Bind<engine::UILabel>(root, "title");
  engine::Ref<AdventureUI> self(screen);
  if (engine::UIButton* back = ui::BindButton(root, "Back"))
    back->onClick.Subscribe([self] {
      if (self) self->HideAdventurePanel();
    });

  // One row per adventure of the catalogue, one button per level of it.
  GameObject* rows = ui::BindObject(root, "rows");
  // Without a store the screen is still built and returned, just with no rows.
  const Storage* storage = Storage::instance();
  if (rows && storage) {
    for (size_t a = 0; a < storage->adventures.size(); ++a) {
      GameObject* row = ui::PlaceCopy(s, *rowLayout, rows, "Row" + std::to_string(a));
      if (!row) continue;
      auto* item = row->AddComponent<AdventureItem>();
      item->lbName = ui::Bind<engine::UILabel>(row, "name");
      item->lbStarCount = ui::Bind<engine::UILabel>(row, "tally/count");
      item->lbRequire = ui::Bind<engine::UILabel>(row, "require");
      GameObject* levels = ui::BindObject(row, "levels");
      // `levels` is part of the loop condition: a row layout without that holder gives a row with
      // no buttons. The button count comes from connectedPrefabID, one for each entry.
      for (size_t i = 0; levels && i < storage->adventures[a].connectedPrefabID.size(); ++i) {
        GameObject* button = ui::PlaceCopy(s, *levelLayout, levels, "Level" + std::to_string(i));
        if (!button) continue;
        auto* level = button->AddComponent<LevelItem>();
        WireLevel(button, level);
        item->items.push_back(level);
      }
      // Rows are appended in catalogue order, because AdventureUI matches items[a] with adventure
      // a. The buttons above follow the same rule within their row.
      screen->items.push_back(item);
    }
  }
  if (game) game->adventureUI = screen;
  // Hidden only after all the wiring is done, so the screen waits for ShowAdventurePanel.
  screen->Hide();
  return screen;
}
