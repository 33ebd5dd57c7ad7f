#include "character/character_health.h"
#include "character/character_information.h"

void CharacterHealth::TakeDamage(float, CharacterInformation*, bool) {}
void CharacterHealth::Die(CharacterInformation*) {}
void CharacterHealth::Respawn(float) {}
void CharacterHealth::HealStickman() {}
void CharacterHealth::ShowHealthBar() {}
void CharacterHealth::OnFrame() {}
DamageInfomation::DamageInfomation(CharacterInformation* a) : attacker(a) {}
