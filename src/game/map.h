#pragma once
// An arena: the root component of a map template. Four spawn points, the background picture to show
// behind it, and the position tween that slides it in at a wave change.
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class Rigidbody;
class TweenPosition;
}  // namespace engine

class Map : public engine::Component {
 public:
  int id = 0;
  int backgroundID = 0;
  std::vector<engine::Ref<engine::GameObject>> spawnPosition;  // entry i: where players[i] starts
  engine::Ref<engine::TweenPosition> tweener;

  // Holds the loose bodies still while the arena moves; those named with "Bomb" keep their physics.
  void PrepareToTween();
  // Lets go of the bodies PrepareToTween held.
  void DoneTween();

 private:
  // The bodies PrepareToTween switched to kinematic, so DoneTween does not wake bodies that were
  // kinematic by design (a moving platform, say).
  std::vector<engine::Ref<engine::Rigidbody>> held_;
};
