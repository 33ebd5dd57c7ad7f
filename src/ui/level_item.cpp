/*
 * Sets up one level button and sends its tap to the adventure screen. ClickItem acts on what
 * SetItem stored, so a button that was never set ignores taps.
 */
#include "ui/level_item.h"

#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "ui/adventure_ui.h"

engine::Color LevelItem::NumberColor() { return engine::Color::FromBytes(139, 216, 65, 255); }

void LevelItem::SetItem(int adventure, int id, int starCount, bool isUnlocked, AdventureUI* ui) {
  levelID = id;
  adventureID = adventure;
  unlocked = isUnlocked;
  adventureUI = ui;
  if (locker) locker->SetActive(!unlocked);
  if (opener) opener->SetActive(unlocked);
  if (boxClick) boxClick->SetIsEnabled(unlocked);
  if (!unlocked) return;
  if (lbName) {
    lbName->text = std::to_string(id + 1);
    lbName->color = NumberColor();
  }
  // Each star is set both ways: a count of 2 lights star1 and star2 and switches star3 off.
  if (star1) star1->SetActive(starCount > 0);
  if (star2) star2->SetActive(starCount > 1);
  if (star3) star3->SetActive(starCount > 2);
}

void LevelItem::ClickItem() {
  if (unlocked && adventureUI) adventureUI->LoadAdventure(adventureID, levelID);
}
