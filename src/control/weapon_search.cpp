#include "control/weapon_search.h"

#include "combat/weapon.h"
#include "engine/scene/game_object.h"
#include "game/tuning.h"

Weapon* NearestLooseWeapon(engine::Vec3 from, float reach, std::span<const engine::Ref<Weapon>> except) {
  const float lowest = Tuning::Current().lowestWeapon;  // fallen below: gone for good
  Weapon* best = nullptr;
  float bestDistance = reach;
  for (Weapon* w : Weapon::InScene()) {
    if (w->owner || w->discarded) continue;  // an emptied one lies there only until it is removed
    bool passed = false;
    for (const auto& e : except) passed |= e.get() == w;
    if (passed) continue;
    const engine::Vec3 p = w->transform().position();
    if (!(p.y > lowest)) continue;
    const float d = engine::Distance(p, from);
    if (d < bestDistance) {  // strictly: a tie keeps the older one
      bestDistance = d;
      best = w;
    }
  }
  return best;
}
