#pragma once
// One entry of the weapon choice before a match: a weapon the player owns, or the entry for starting
// without one. A click equips it; the entry equipped carries the tick.
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class UILabel;
class UISprite;
}  // namespace engine

struct WeaponRecord;
class IngameUI;

class SelectWeaponPrefab : public engine::Component {
 public:
  int connectWeaponID = -1;  // -1: no weapon
  engine::Ref<engine::UISprite> sprIcon;
  engine::Ref<engine::UILabel> lbName;
  engine::Ref<engine::UILabel> lbLevel;  // its parent is shown for a weapon only
  engine::Ref<engine::GameObject> tickicon;
  engine::Ref<IngameUI> ingameUI;

  // A null record makes the no-weapon entry.
  void SetItem(const WeaponRecord* weaponData, IngameUI* ui);
  void ShowUsing();
  void ClickItem();
};
