// The controller's physics step on the real stickman: stick thresholds, running to screen right,
// jumps with their one air jump, aiming at the nearest opponent, and holding the attack.
#include <vector>

#include "character/character_movement.h"
#include "character/character_rotation.h"
#include "character/character_step.h"
#include "combat/weapon.h"
#include "controller_world.h"
#include "engine/physics/rigidbody.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// The tests drive the controller by writing stick->externalValue or by calling its methods. Where
// frames are run, the physics step does the work; where a method is called directly, the result is
// read at once, before any timer moves on.
class ControllerMoveTest : public control_test::ControlWorld {};

// Each limit is tried at its exact value, where nothing may happen, and 0.01 beyond it, where the
// action must start: running at 0.1 either way, sitting at -0.9, jumping at 0.5.
TEST_F(ControllerMoveTest, StickThresholdsAreStrict) {
  Bind();
  Frames(30);
  struct Case {
    Vec2 value;
    bool run, sit, jump;
  };
  // Jumps last: a stickman in the air would read as sitting.
  const std::vector<Case> cases = {
      {{0, 0}, false, false, false},     {{0.1f, 0}, false, false, false},  {{-0.1f, 0}, false, false, false},
      {{0.11f, 0}, true, false, false},  {{-0.11f, 0}, true, false, false}, {{0, -0.9f}, false, false, false},
      {{0, -0.91f}, false, true, false}, {{0, 0.5f}, false, false, false},  {{0, 0.51f}, false, false, true},
  };
  ASSERT_FALSE(w->movement->rigsToDown.empty());
  // Sitting is read from the body: a downward speed above 2 on the first of the rigs that get
  // pushed down.
  engine::Rigidbody* pressed = w->movement->rigsToDown.front().get();
  ASSERT_TRUE(pressed);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stick " << c.value.x << ", " << c.value.y);
    // The stick is centred for 45 frames between rows, so the run or the push of one row is over
    // before the next is measured.
    stick->externalValue = {};
    Frames(45);
    // With the last jump set 10 s back, a value under 0.1 after one frame can only come from a
    // jump in that frame.
    me->sinceJumped = 10;
    me->jumpTick = 1;  // a jump is allowed wherever the body is
    stick->externalValue = c.value;
    Frames(1);
    EXPECT_EQ(w->step->running, c.run);
    EXPECT_EQ(pressed->velocity().y < -2, c.sit) << "vy " << pressed->velocity().y;
    EXPECT_EQ(me->sinceJumped < 0.1f, c.jump);
  }
}

TEST_F(ControllerMoveTest, StickPushedRightRunsToScreenRight) {
  Bind();
  Frames(20);
  const float start = Z(me);
  stick->externalValue = {1, 0};
  // Checked on each of the 90 frames, so a run that drops out or a turn the wrong way for a single
  // frame fails too.
  for (int i = 0; i < FramesFor(1.5f); ++i) {
    Frames(1);
    ASSERT_TRUE(w->step->running) << "frame " << i;
    ASSERT_TRUE(w->rotation->lookingRight) << "frame " << i;
  }
  EXPECT_LT(Z(me), start - 1.5f) << "screen right is -z";
  stick->externalValue = {};
  Frames(1);
  EXPECT_FALSE(w->step->running);
}

// Two halves: control on with nobody bound, then a stickman bound with control off. In both, a
// pushed stick, a held button and direct calls have to leave the body where it was.
TEST_F(ControllerMoveTest, NothingActsBeforeSetControlOrWithControlOff) {
  controller->ShowController();  // control on, but no stickman bound
  stick->externalValue = {1, 1};
  controller->OnHoldButtonAttack();
  const float start = Z(me);
  Frames(30);
  controller->Jump();
  controller->Attack();
  EXPECT_FALSE(w->step->running);
  EXPECT_NEAR(Z(me), start, 0.3f);

  Bind();
  controller->HideController(false);  // bound, control off
  controller->OnHoldButtonAttack();
  // Only a jump would bring this timer back near 0. Left alone it stays far above the 1.0 checked
  // below.
  me->sinceJumped = 10;
  Frames(30);
  EXPECT_FALSE(w->step->running);
  EXPECT_GT(me->sinceJumped, 1.0f);
  EXPECT_NEAR(Z(me), start, 0.3f);
}

// A jump from the ground or a wall sets jumpTick to 1, which grants one air jump; the air jump
// spends it back to 0. The ground still counts 0.1 s after leaving it but not at 0.2 s. A wall
// counts when it was touched more recently than the ground, as with 0.05 s against 0.8 s.
TEST_F(ControllerMoveTest, JumpGivesOneAirJumpPerGroundOrWallJump) {
  Bind();
  struct Case {
    const char* what;
    bool grounded;
    float sinceGrounded, sinceWall;
    Vec3 wall;
    int jumpTick;
    bool jumps;
    int tickAfter;
    bool wallKept;  // wallNormal still set afterwards (only when no jump happens)
  };
  const Vec3 none{}, wall{0, 0, 1};
  const std::vector<Case> cases = {
      {"on the ground", true, 0, 1, none, 0, true, 1, false},
      {"just left the ground", false, 0.1f, 1, none, 0, true, 1, false},
      {"0.2 s after the ground, no air jump left", false, 0.2f, 1, none, 0, false, 0, false},
      {"in the air with the air jump", false, 1, 1, none, 1, true, 0, false},
      {"in the air without it", false, 1, 1, none, 0, false, 0, false},
      {"wall touched after the ground", false, 0.8f, 0.05f, wall, 0, true, 1, false},
      {"ground touched after the wall", false, 0.3f, 0.5f, wall, 0, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All the state a jump depends on is written afresh for each row, so the rows do not depend on
    // their order.
    me->isGrounded = c.grounded;
    me->sinceGrounded = c.sinceGrounded;
    me->sinceWall = c.sinceWall;
    me->wallNormal = c.wall;
    me->jumpTick = c.jumpTick;
    me->sinceJumped = 10;
    controller->Jump();
    // Exactly 0 can be expected because no frame runs between the jump and the check.
    EXPECT_EQ(me->sinceJumped == 0, c.jumps);
    EXPECT_EQ(me->jumpTick, c.tickAfter);
    // In the last row no jump happens, yet the wall is forgotten, because the ground contact at
    // 0.3 s is newer than the wall contact at 0.5 s.
    EXPECT_EQ(!(me->wallNormal == none), c.wallKept);
    if (c.jumps) {
      // A jump ages both contacts to 1 s, past the short time in which they allow one, so the same
      // contact cannot give a second jump.
      EXPECT_EQ(me->sinceGrounded, 1);
      EXPECT_EQ(me->sinceWall, 1);
    }
  }
}

TEST_F(ControllerMoveTest, StickHeldUpJumpsOnceMoreInTheAirThenWaitsForTheGround) {
  Bind();
  Frames(30);
  const float startY = me->mainRig->position().y;
  float top = startY;
  int airJumps = 0, airJumpsSinceGround = 0;
  stick->externalValue = {0, 1};
  for (int i = 0; i < FramesFor(2.5f); ++i) {
    // Setting the timer back before each frame keeps the time since the last jump from holding the
    // next one back, and makes any value under 1 afterwards mark a jump in this very frame.
    me->sinceJumped = 10;
    Frames(1);
    top = std::max(top, me->mainRig->position().y);
    if (me->sinceJumped >= 1) continue;  // no jump this frame
    // jumpTick tells the kinds apart after the fact: 1 is left by a jump from the ground or a
    // wall, 0 by the air jump that used it up.
    if (me->jumpTick == 1) {
      airJumpsSinceGround = 0;  // a ground or wall jump
    } else {
      ++airJumps;
      ASSERT_LE(++airJumpsSinceGround, 1) << "a second air jump at frame " << i;
    }
  }
  EXPECT_GE(airJumps, 1);
  EXPECT_GT(top, startY + 0.5f);
}

TEST_F(ControllerMoveTest, AimsAtTheNearestLivingOpponentTiesToTheEarlierEntry) {
  Bind();
  CharacterInformation* near1 = AddStickman(3, 1);
  CharacterInformation* near2 = AddStickman(-3, 2);
  CharacterInformation* far = AddStickman(6, 3);
  ASSERT_TRUE(near1 && near2 && far);
  // Held still where the distances are exact: 3, 3 and 5.
  const std::vector<std::pair<CharacterInformation*, Vec3>> places = {
      {me, {0, 1, 0}}, {near1, {0, 1, 3}}, {near2, {0, 1, -3}}, {far, {0, 1, 5}}};
  for (auto& [who, at] : places) {
    // Frozen first and then placed, and no frame runs afterwards, so the distances stay exact and
    // the tie at 3 is a real one.
    who->Freeze(true);
    who->mainRig->SetPosition(at);
  }
  AimHelper* aim = controller->aimHelper.get();
  ASSERT_TRUE(aim && aim->aimTarget && aim->aimPosition);

  struct Case {
    const char* what;
    std::vector<CharacterInformation*> order;  // slots 1..3
    std::vector<CharacterInformation*> dead;
    CharacterInformation* want;
  };
  const std::vector<Case> cases = {
      {"a tie goes to slot 1", {near1, near2, far}, {}, near1},
      {"either way round", {near2, near1, far}, {}, near2},
      {"the nearer one, wherever it is listed", {far, near1, near2}, {}, near1},
      {"the dead are skipped", {near1, near2, far}, {near1}, near2},
      {"a farther one when the near are dead", {near1, near2, far}, {near1, near2}, far},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The order goes into slots 1 to 3 only; slot 0 is left as it is.
    for (int i = 0; i < 3; ++i) game->players[i + 1] = c.order[i];
    // Everybody is made alive again before this row's dead are marked, or the dead of earlier rows
    // would carry over. Only the flag changes, so the bodies stay in place.
    for (auto* p : {near1, near2, far}) p->isAlive = true;
    for (auto* p : c.dead) p->isAlive = false;
    controller->AimAtNearestTarget();
    Vec3 got = aim->aimTarget->transform().position(), want = c.want->mainRig->position();
    EXPECT_NEAR((got - want).Length(), 0, 1e-4f);
  }

  // Nobody to aim at: 10 units ahead of the shoulders, the way the stickman looks.
  for (auto* p : {near1, near2, far}) p->isAlive = false;
  // Screen right is -z, so looking right puts the target at z - 10 from the aim position and
  // looking left at z + 10.
  for (bool right : {true, false}) {
    w->rotation->lookingRight = right;
    controller->AimAtNearestTarget();
    Vec3 want = aim->aimPosition->transform().position() + Vec3{0, 0, right ? -10.0f : 10.0f};
    EXPECT_NEAR((aim->aimTarget->transform().position() - want).Length(), 0, 1e-4f) << "looking right " << right;
  }
}

TEST_F(ControllerMoveTest, HeldAttackPunchesAndCountsAShotTryEveryStepWithAWeapon) {
  Bind();
  Frames(20);
  CharacterFighting* fighting = controller->fighting.get();
  ASSERT_TRUE(fighting);
  controller->OnHoldButtonAttack();
  Frames(2);
  EXPECT_LT(fighting->sincePunch, 0.1f) << "unarmed, a held button punches";
  // A punch must not count towards the shooting mission.
  EXPECT_EQ(mission->reported[static_cast<int>(MissionType::Shoot)], 0);
  controller->OnReleaseButtonAttack();

  // A weapon that cannot fire still counts each try.
  engine::GameObject* o = w->engine.scene().CreateObject("weapon");
  auto* weapon = o->AddComponent<Weapon>();
  weapon->owner = me;
  // Both fields are set by hand, since no pickup happens here to set them.
  fighting->weapon = weapon;
  fighting->hasWeapon = true;
  controller->OnHoldButtonAttack();
  Frames(10);
  controller->OnReleaseButtonAttack();
  // Five more frames after the release must add nothing: the ten held frames alone give the count
  // of 10.
  Frames(5);
  EXPECT_EQ(mission->reported[static_cast<int>(MissionType::Shoot)], 10);
  // A direct call counts one try at once, with no button held and no frame run, taking 10 to 11.
  controller->SimpleCallAttack();
  EXPECT_EQ(mission->reported[static_cast<int>(MissionType::Shoot)], 11);
}

TEST_F(ControllerMoveTest, AttackIconFollowsTheWeaponAndHidingClearsTheHeldButton) {
  Bind();
  ASSERT_TRUE(controller->punchIcon && controller->shootIcon);
  EXPECT_TRUE(controller->punchIcon->activeSelf());
  EXPECT_FALSE(controller->shootIcon->activeSelf());
  // The event is raised by hand while no weapon changes, so the icons are shown to follow its
  // argument alone.
  controller->fighting->OnWeaponChange.Invoke(true);
  EXPECT_FALSE(controller->punchIcon->activeSelf());
  EXPECT_TRUE(controller->shootIcon->activeSelf());
  controller->fighting->OnWeaponChange.Invoke(false);
  EXPECT_TRUE(controller->punchIcon->activeSelf());

  controller->OnHoldButtonAttack();
  // With true, hiding also switches the overlay object off. The held button has to be cleared with
  // it, or the attack would still be held when the overlay comes back.
  controller->HideController(true);
  EXPECT_FALSE(controller->holdAttack);
  EXPECT_FALSE(controller->canControl);
  EXPECT_FALSE(controller->gameObject()->activeSelf());
  controller->ShowController();
  EXPECT_TRUE(controller->canControl);
  EXPECT_TRUE(controller->gameObject()->activeSelf());
}

}  // namespace
