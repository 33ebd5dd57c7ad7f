/*
 * Sorts a part's contacts with objects tagged Ground into a grounded flag of its own and a wall
 * stamp on the hub, judging each collision by its first contact point.
 */
#include "character/part_check_collision.h"

#include "character/character_information.h"
#include "engine/physics/collision.h"
#include "engine/scene/game_object.h"

PartCheckCollision::Surface PartCheckCollision::Classify(const engine::Vec3& normal) {
  // A normal 60 degrees from up is ground, one at 90 a wall, and one at 120 is ignored.
  const float a = engine::Angle(engine::Vec3::Up(), normal);
  if (!(a <= kCeilingAngle)) return Surface::Ignored;  // NaN too
  if (a <= kGroundAngle) return Surface::Ground;
  return Surface::Wall;
}

void PartCheckCollision::OnStart() {
  if (!info) info = GetComponentInParent<CharacterInformation>();
}

// The first step after a contact only clears JustSwitched; the second clears isGrounded, unless
// another ground contact came between.
void PartCheckCollision::OnPhysicsStep() {
  if (JustSwitched)
    JustSwitched = false;
  else
    isGrounded = false;
}

void PartCheckCollision::OnContact(const engine::Collision& c) {
  engine::GameObject* other = c.gameObject();
  if (!other || !other->CompareTag("Ground") || c.contactCount() == 0) return;
  const engine::ContactPoint& first = c.GetContact(0);
  switch (Classify(first.normal)) {
    case Surface::Ground:
      JustSwitched = true;
      isGrounded = true;
      collisionPosition = first.point;
      break;
    case Surface::Wall:
      if (info) {
        info->sinceWall = 0;
        info->wallNormal = first.normal;
      }
      break;
    case Surface::Ignored: break;
  }
}
