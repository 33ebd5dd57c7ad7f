#pragma once
// Keeps the computer's drivers (the opponent and the autopilot) on the arena. Before each run it
// chooses, a driver asks Steer, which answers with the run to make and whether to jump:
//   - on footing, a run that would take the stickman past the end of its floor (over the void or a
//     deadly bound) or into a deadly bound stops short of it, pushing back while it still slides on;
//     a stickman standing still that slides towards such an edge pushes back too;
//   - a gap with what the run goes for (an enemy, a weapon) on footing beyond it is jumped, when the
//     jump (with its air jump) lands on the far side; else the run stops there as well;
//   - a run away from something (no goal) stops edgeRetreatRoom further from an edge: a stickman
//     that backs off to the very brink is knocked off it by the next blow;
//   - in the air, it keeps the run when the flight lands on footing, else uses its air jump or turns
//     back, whichever lands it.
// Off edges (open ground, a drop onto a lower floor) the run is what the driver chose. A jump the driver
// takes for its own reasons is taken where it lands on footing (JumpLands).
//
// It looks with rays of the physics world, past the stickmen's own layers: along the arena from the
// main body (a deadly bound is an edge; a wall ends the look, what lies past it is not the way), and
// straight down every half unit up to the look-ahead. Fixed geometry and kinematic bodies within the
// landing depth are footing, however far down; loose bodies (crates, weapons) are looked past. The
// look-ahead is edgeLookAhead plus the way the body slides on at its speed once it stops pushing. A
// flight is the jump's measured arc (the tuning's edgeJump* values) with the run pushing in the air.
#include <optional>

#include "engine/core/math.h"

class CharacterInformation;

struct EdgeProbe {
  // The run a driver should make: its sign along world z (0: stand), and whether to jump now.
  struct Step {
    float direction = 0;
    bool jump = false;
  };

  // `wish` is the run the driver chose (its sign along world z; 0 to stand). `goal` is what that run
  // goes for (an enemy's body, a weapon), none for a run away from something.
  // `bold`: the driver has been held at this edge long (edgePatience): a jump that lands on footing at
  // all will do, room to slide or not.
  static Step Steer(const CharacterInformation& who, float wish, std::optional<engine::Vec3> goal, bool bold = false);

  // True when a jump now, the run pushing along `push` (0: none), comes down anywhere but the void or a
  // deadly bound (a wall it bumps into lets it down beside it), or when no jump is left to take. The
  // drivers' own jumps (at random, at walls, at what is above) ask it first.
  static bool JumpLands(const CharacterInformation& who, float push);

  // Distance along the arena to the first place in `direction` without footing, within `reach`; none
  // when there is footing all the way (or direction is 0).
  static std::optional<float> EdgeDistance(const CharacterInformation& who, float direction, float reach);
  // How far ahead a run in `direction` must be safe: edgeLookAhead plus edgeStopTime at its speed.
  static float LookAhead(const CharacterInformation& who, float direction);
};
