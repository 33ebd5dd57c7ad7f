#include "character/jump_rule.h"

#include "character/character_information.h"
#include "character/character_movement.h"
#include "character/character_standing.h"
#include "character/stickman_probe.h"
#include "engine/scene/game_object.h"
#include "game/tuning.h"

bool JumpRule::Try(CharacterInformation& c, CharacterMovement& movement, OffWall offWall) {
  // A stickman on its back or its side gets up first: a jump throws the lying body into the air as it
  // lies, and a driver that keeps jumping would keep it from ever standing.
  if (stickman_probe::TorsoTilt(c) > movement.maxJumpTilt) return false;
  // A ground contact after the last wall contact ends the wall's offer of a jump.
  if (c.sinceWall > c.sinceGrounded) c.wallNormal = engine::Vec3{};
  const bool fromGroundOrWall = FromFooting(c);
  if (!fromGroundOrWall && c.jumpTick < 1) return false;
  if (fromGroundOrWall)
    c.jumpTick = 1;  // one more jump in the air
  else
    --c.jumpTick;
  // Without a wall normal the body jumps straight up.
  if (offWall == OffWall::StraightUp) c.wallNormal = engine::Vec3{};
  Launch(c, movement);
  return true;
}

bool JumpRule::FromFooting(const CharacterInformation& c) {
  if (c.isGrounded || c.sinceGrounded < Tuning::Current().coyoteTime || !(c.wallNormal == engine::Vec3{})) return true;
  const CharacterStanding* standing = c.GetComponent<CharacterStanding>();
  return standing && standing->isRestingFirm && stickman_probe::IsUpright(c);
}

void JumpRule::Launch(CharacterInformation& c, CharacterMovement& movement) {
  c.sinceGrounded = 1;
  c.sinceWall = 1;
  c.sinceJumped = 0;
  movement.Jump(false, false);
}
