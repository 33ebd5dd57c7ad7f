#pragma once
// When a stickman may jump, for every driver of one: the person's controller, the computer opponent
// and the tests. A jump from the ground (or shortly after leaving it, the coyote time) or off a wall
// grants one more jump in the air; a wall touched before the last ground contact no longer counts.
// The drivers differ only off a wall: the person pushes away from it, the computer goes straight up.
// Standing upright on firm footing that is not the ground (a crate's top, a ledge it hangs from by a
// hand or its chest) counts as the ground: without it, a stickman caught on a corner could neither fall
// nor jump. A body tilted further than the movement's maxJumpTilt from upright does not jump.
class CharacterInformation;
class CharacterMovement;

struct JumpRule {
  enum class OffWall { Push, StraightUp };

  // Jumps when the rule allows it, spending the air jump when in the air; true when it did.
  static bool Try(CharacterInformation& info, CharacterMovement& movement, OffWall offWall);
  // On the ground, just off it, on a wall, or upright on firm footing: a jump now is not the air jump.
  static bool FromFooting(const CharacterInformation& info);
  // The jump itself, allowed or not: the ground, wall and jump timers start again and the body jumps.
  static void Launch(CharacterInformation& info, CharacterMovement& movement);
};
