#include "combat/character_fighting.h"

void CharacterFighting::PickupWeapon(Weapon*, bool) {}
void CharacterFighting::DropWeapon() {}
void CharacterFighting::OnFrame() {}
