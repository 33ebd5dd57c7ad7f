#pragma once
// What a contact callback receives. One Collision describes one pair of colliders from one side's
// point of view: `collider` is this side's, everything "other" is the far side's. Normals point from
// the other collider towards this one (a foot standing on the ground gets normals pointing up; the
// ground, for the same contact, gets them pointing down).
//
// Who hears it: every enabled component of the collider's object, and also of the body's object when
// the collider sits on a child object of its Rigidbody. Begin comes in the first step a pair touches,
// Stay in each later step, End in the first step it no longer does, or after one side was switched
// off or destroyed (only the side that is still there hears that End).
#include <span>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;

struct ContactPoint {
  Vec3 point;            // world position, halfway between the two surfaces
  Vec3 normal;           // unit, from the other collider towards this one
  float separation = 0;  // negative while the two overlap
};

class Collision {
 public:
  Ref<Collider> collider;         // this side's collider
  Ref<Rigidbody> rigidbody;       // this side's body; empty for static geometry
  Ref<Collider> otherCollider;    // may be empty in an End when the other side was destroyed
  Ref<Rigidbody> otherRigidbody;  // empty when the other side is static geometry
  // The other body's velocity minus this one's, read just before the step that was solved: at the
  // first contact this is the impact velocity, not what is left after the bounce.
  Vec3 relativeVelocity;
  // The touching points of this step; empty in an End.
  std::span<const ContactPoint> contacts;

  // The object of the other collider (null once it is gone).
  GameObject* gameObject() const;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace engine
