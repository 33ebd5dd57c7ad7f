#include "character/show_damage.h"

void ShowDamage::OnTakeDamage(float, bool, engine::Vec3) {}
engine::GameObject* ShowDamage::Show(int, bool, engine::Vec2) { return nullptr; }
