#include "game/map.h"

#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

void Map::PrepareToTween() {
  for (engine::Rigidbody* rb : gameObject()->GetComponentsInChildren<engine::Rigidbody>()) {
    // Case-sensitive on purpose: crates named "Bomb..." tumble in with the map.
    if (rb->gameObject()->name.find("Bomb") != std::string::npos) continue;
    if (rb->isKinematic()) continue;
    rb->SetIsKinematic(true);
    held_.emplace_back(rb);
  }
}

void Map::DoneTween() {
  for (auto& rb : held_)
    if (rb) rb->SetIsKinematic(false);
  held_.clear();
}
