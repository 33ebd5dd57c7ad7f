#include "combat/weapon.h"

int WeaponRecord::Level() const { return 0; }
void WeaponRecord::SetLevel(int) const {}
