/*
 * Shows one choice in the weapon picker, either a weapon or the "no weapon" entry, and acts on a
 * click. SetItem stores the id that ShowUsing compares with the saved weapon and ClickItem sends
 * on, so it must run before either. A null record stands for "no weapon", with id -1.
 */
#include "progress/select_weapon_prefab.h"

#include <algorithm>
#include <string>

#include "combat/weapon.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/game.h"
#include "progress/persisten_data.h"
#include "ui/ingame_ui.h"

namespace {
constexpr float kIconLimit = 35;
// Switches the label's parent object, so whatever else sits under it shows and hides along with
// the label.
void ShowParent(const engine::Ref<engine::UILabel>& l, bool on) {
  if (l)
    if (engine::Transform* p = l->transform().parent()) p->gameObject()->SetActive(on);
}
std::string PackText(const char* key) { return Game::instance ? Game::instance->Text(key) : std::string(); }
}  // namespace

void SelectWeaponPrefab::SetItem(const WeaponRecord* weaponData, IngameUI* ui) {
  ingameUI = ui;
  if (!weaponData) {
    connectWeaponID = -1;
    if (lbName) lbName->text = PackText("noweapon");
    if (sprIcon) sprIcon->spriteName = "no_weapon_sprite";
    ShowParent(lbLevel, false);
  } else {
    connectWeaponID = weaponData->id;
    if (lbName) lbName->text = weaponData->itemName;
    // A weapon without a picture of its own shows a bullet rather than nothing.
    if (sprIcon) {
      const engine::SpriteInfo* info = engine::SpriteAtlas::Default().Find(weaponData->sprName);
      sprIcon->spriteName = info ? weaponData->sprName : std::string("bullet");
      // Sized to its picture; a tall one mirrored to point left and shrunk.
      if (info) {
        sprIcon->width = info->pixelSize.x;
        sprIcon->height = info->pixelSize.y;
        if (info->pixelSize.y > kIconLimit) {
          // The factor never exceeds one half: a height of 50 gives 0.7, cut to 0.5, while 140
          // gives 0.25 and is drawn 35 high.
          const float k = std::clamp(kIconLimit / info->pixelSize.y, 0.0f, 0.5f);
          sprIcon->transform().SetLocalScale({-k, k, k});
        }
      }
    }
    ShowParent(lbLevel, true);
    // Level() counts from 0, the label from 1.
    if (lbLevel) lbLevel->text = PackText("level") + std::to_string(weaponData->Level() + 1);
  }
  transform().SetLocalScale({1, 1, 1});
  ShowUsing();
}

void SelectWeaponPrefab::ShowUsing() {
  // With no weapon in use the saved id is -1, which ticks the "no weapon" entry.
  if (tickicon) tickicon->SetActive(connectWeaponID == PersistenData::UsingWeapon());
}

void SelectWeaponPrefab::ClickItem() {
  if (ingameUI)
    ingameUI->UseWeapon(connectWeaponID);
  else
    PersistenData::UseWeapon(connectWeaponID);
}
