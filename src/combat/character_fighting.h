#pragma once
// A stickman's fighting: punches, and picking up, holding and dropping a weapon. The punch itself
// comes with the fight; for now this holds the state the body and the match flow read.
#include "engine/core/ref.h"
#include "engine/scene/component.h"

class CharacterInformation;
class Weapon;

class CharacterFighting : public engine::Component {
 public:
  float sincePunch = 10;  // seconds since the last punch started
  bool hasWeapon = false;
  engine::Ref<Weapon> weapon;
  engine::Ref<CharacterInformation> info;

  void PickupWeapon(Weapon* w, bool forcePick);
  void DropWeapon();

  void OnFrame() override;
};
