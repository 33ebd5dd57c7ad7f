#include "combat/character_punch.h"

#include "character/character_information.h"
#include "character/character_part.h"
#include "combat/aim_helper.h"
#include "combat/character_fighting.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

void CharacterPunch::FindReferences() {
  if (!fighting) fighting = GetComponentInParent<CharacterFighting>();
  if (!info) info = GetComponentInParent<CharacterInformation>();
  if (!aimHelper && fighting) aimHelper = fighting->aimHelper;
  if (!aimHelper && info) aimHelper = info->aimHelper;
}

void CharacterPunch::OnCreate() { FindReferences(); }
void CharacterPunch::OnStart() { FindReferences(); }

void CharacterPunch::OnContactBegin(const engine::Collision& c) {
  FindReferences();
  CharacterFighting* f = fighting.get();
  if (!f) return;
  if (c.relativeVelocity.Length() < kMinHitSpeed) return;
  // A short strike counts only at its start; a long one only while its curve pushes.
  if (f->sincePunch > kHitWindow && f->punchTime < 1) return;
  if (f->punchTime > 1 && !f->isSwinging) return;
  if (!isSetPunch) return;

  engine::Rigidbody* other = c.otherRigidbody.get();
  if (!other) {
    // Static geometry: the strike ends here, and the half-second wait starts over.
    f->stopHit = true;
    f->sincePunch = 0;
    return;
  }
  CharacterInformation* striker = info.get();
  if (!striker || !striker->isAlive) return;
  auto* part = other->GetComponent<CharacterPart>();
  if (!part) return;  // weapons, crates: untouched, and the strike goes on
  const engine::Vec3 aim = aimHelper ? aimHelper->Value() : engine::Vec3{};
  part->TakeDamage(damage, striker, aim * (forceMultiplier * 15) * 75, DamageCause::Punch);
}
