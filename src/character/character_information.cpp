#include "character/character_information.h"

void CharacterInformation::PlayGetHit() {}
void CharacterInformation::PlayJump() {}
void CharacterInformation::PlayPickup() {}
void CharacterInformation::PlaySwing() {}
void CharacterInformation::PlayDie() {}
void CharacterInformation::SetColor(engine::Color) {}
void CharacterInformation::Heal() {}
void CharacterInformation::Immortal(float) {}
void CharacterInformation::Freeze(bool) {}
void CharacterInformation::DeFreeze() {}
void CharacterInformation::ShowHit() {}
void CharacterInformation::CheckIfGrounded() {}
engine::Vec3 CharacterInformation::HeadPosition() const { return {}; }
void CharacterInformation::OnCreate() {}
void CharacterInformation::OnStart() {}
void CharacterInformation::OnFrame() {}
void CharacterInformation::PlayClip(const engine::AudioClipPtr&) {}
