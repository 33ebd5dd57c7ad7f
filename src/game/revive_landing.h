#pragma once
// Where a revived stickman comes back into the fight. The lift straight up is kept when the body would
// stay in the camera's view and come down onto the arena from there; otherwise (above the view, beside
// it, over a pit or a kill bound) the stickman is put just above a spawn point of the map that no
// other body takes up, the one farthest from its living opponents, and comes down from there.
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class PhysicsWorld;
class Scene;
}  // namespace engine

class CharacterInformation;
class Game;

class ReviveLanding {
 public:
  // What the camera shows of the arena plane: world y from bottom to top, world z from right (screen
  // right is world -z) to left.
  struct View {
    float bottom = 0, top = 0, right = 0, left = 0;
    bool Contains(const engine::Vec3& p, float margin = 0) const;
  };

  // The main camera's view, taken where the camera rests between kicks; none without a camera.
  static std::optional<View> CameraView(const engine::Scene& scene);

  // Whether a body at `from` falling straight down lands on arena ground ("Ground") inside `view`,
  // rather than on a kill bound ("KillOnTouch"), on a loose crate or on nothing. Loose weapons on
  // the way are looked past.
  static bool LandsOnArena(const engine::PhysicsWorld& physics, engine::Vec3 from, const std::optional<View>& view);

  // Whether every body of `who`, moved by `move`, is inside `view`, out of the arena's geometry and
  // over arena ground, with ground a little way to either side of its main body too; and whether its
  // main body gets there through open air (a lift through a ceiling would land it on the roof).
  static bool MoveLands(const engine::PhysicsWorld& physics, const CharacterInformation& who, engine::Vec3 move,
                        const std::optional<View>& view);

  // The spawn point of the match's map for `who` to come back at: among those no other body takes
  // up, the one farthest from its nearest living opponent; when every one is taken, the one farthest
  // from its nearest living opponent anyway. None when the map has no spawn points.
  static std::optional<engine::Vec3> FreeSpawnPoint(const Game& game, const CharacterInformation& who);

  // Puts the revived `who` where it lands: lifted by `lift` when that lands, else above the free
  // spawn point with its bodies stilled. Returns the move made.
  static engine::Vec3 Place(const Game& game, CharacterInformation& who, float lift);
};
