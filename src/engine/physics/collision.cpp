/*
 * Looks up the far object through the collider reference on each call, caching nothing.
 */
#include "engine/physics/collision.h"

#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"

namespace engine {

GameObject* Collision::gameObject() const {
  Collider* c = otherCollider.get();
  return c ? c->gameObject() : nullptr;
}

}  // namespace engine
