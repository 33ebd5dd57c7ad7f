// The rules of the body with their numbers, each on the smallest real setup that shows it: the
// ground latch and the contact angles, the grounded gate after a jump, the nearest foot, the run
// push and the punch lock, the balance push, and the paused standing step.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "character/body_components.h"
#include "character/character_balance.h"
#include "character/character_information.h"
#include "character/character_movement.h"
#include "character/character_rotation.h"
#include "character/character_standing.h"
#include "character/character_stay_in_dimension.h"
#include "character/part_check_collision.h"
#include "combat/character_fighting.h"
#include "engine/app/engine.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/memory_prefs.h"
#include "game/game_media.h"
#include "progress/persisten_data.h"
#include "ui/menu_visual_effect_controller.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// One frame and one physics step last the same time here, so a single StepFrame is expected to
// apply a push exactly once.
constexpr float kDt = 1.0f / 60.0f;

// Pass false for gravity when a test reads velocities. With world gravity zeroed, a speed that
// shows up comes from the component under test or from the test itself.
struct Fixture {
  engine::Engine engine;
  explicit Fixture(bool gravity = true) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    engine.SetPrefs(std::make_unique<engine::MemoryPrefs>());
    if (!gravity) engine.physics().SetGravity({});
  }
  // The box is 0.1 on each side, so a body placed at y = 0.05 has its underside at y = 0. Bodies
  // get no joints, which lets each one answer a push on its own.
  engine::Rigidbody* Body(const char* name, Vec3 at, engine::Transform* parent = nullptr, float mass = 1) {
    GameObject* o = engine.scene().CreateObject(name, parent);
    o->transform().SetPosition(at);
    o->AddComponent<engine::BoxCollider>()->SetSize({0.1f, 0.1f, 0.1f});
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->SetMass(mass);
    return rb;
  }
};

// The floor is 1 high and centred at y = -0.5, so its top lies at y = 0, where the foot's
// underside starts. That height is also the contact point expected in collisionPosition.
TEST(BodyRules, GroundContactIsLatchedForOneMoreStepAndOnlyGroundCounts) {
  struct Case {
    const char* tag;
    bool grounded;
  };
  // The three floors differ only in tag, so a foot that rests on an equally solid box must still
  // report no ground when the tag is another one.
  for (Case c : {Case{"Ground", true}, Case{"Untagged", false}, Case{"KillOnTouch", false}}) {
    Fixture f;
    GameObject* floor = f.engine.scene().CreateObject("floor");
    floor->tag = c.tag;
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({4, 1, 4});
    engine::Rigidbody* foot = f.Body("foot", {0, 0.05f, 0});
    auto* check = foot->gameObject()->AddComponent<PartCheckCollision>();
    f.engine.RunFrames(20);
    ASSERT_EQ(check->isGrounded, c.grounded) << c.tag;
    // The latch can only be watched on a foot that was grounded to begin with.
    if (!c.grounded) continue;
    EXPECT_NEAR(check->collisionPosition.y, 0, 0.02f);

    foot->SetPosition({0, 5, 0});  // off the ground in one step
    foot->SetUseGravity(false);
    foot->SetVelocity({});
    // Gravity and velocity are off, so the foot stays at y = 5 and makes no new contact. The first
    // step must still read true and the second false; clearing the flag at once or keeping it for
    // longer would both fail.
    f.engine.StepFrame();
    EXPECT_TRUE(check->isGrounded) << "kept through the step after the last contact";
    f.engine.StepFrame();
    EXPECT_FALSE(check->isGrounded);
  }
}

// Angles are measured between the contact normal and straight up. Both limits belong to the lower
// class: 75 degrees is still ground and 95 still wall, while 75.1 and 95.1 fall into the next one.
TEST(BodyRules, ContactAnglesSortGroundWallAndCeiling) {
  using S = PartCheckCollision::Surface;
  struct Case {
    float degrees;
    S surface;
  };
  const Case cases[] = {{0, S::Ground}, {75, S::Ground},     {75.1f, S::Wall}, {90, S::Wall},
                        {95, S::Wall},  {95.1f, S::Ignored}, {180, S::Ignored}};
  for (const Case& c : cases) {
    const float a = c.degrees * engine::kDeg2Rad;
    // Tilts the up vector in the y-z plane: 0 degrees gives (0, 1, 0), 90 gives a normal along z,
    // and 180 points straight down as under a ceiling.
    const Vec3 normal{0, std::cos(a), std::sin(a)};
    EXPECT_EQ(PartCheckCollision::Classify(normal), c.surface) << c.degrees << " degrees";
  }
  // NaN compares false with every limit, so a broken normal must end up as Ignored and never count
  // as footing.
  EXPECT_EQ(PartCheckCollision::Classify({NAN, NAN, NAN}), S::Ignored);
}

// Feet and timers are set by hand and CheckIfGrounded is called directly, so each row tests the
// rule without real contacts. The land position follows a touching foot even while the jump gate
// still holds isGrounded false.
TEST(BodyRules, GroundedWaitsAfterAJumpAndTheNearestFootGivesTheLandPosition) {
  struct Case {
    float sinceJumped;
    bool aDown;
    Vec3 a;
    bool bDown;
    Vec3 b;
    float storedDistance;
    bool grounded;
    Vec3 land;
  };
  // Measured from the head, near is 1.2 away and far is sqrt(1.6² + 0.6²), about 1.71. The two
  // rows that swap them between the feet show that distance decides and not the order of the
  // checkers.
  const Vec3 near{0, 0.4f, 0}, far{0, 0, 0.6f};  // the head is at (0, 1.6, 0)
  const Case cases[] = {
      {0.1f, true, far, false, {}, 0, false, far},  // tracked but still airborne
      {0.2f, true, far, false, {}, 0, false, far},  // the gate is "more than 0.2"
      {0.25f, true, far, false, {}, 0, true, far},
      {1, true, far, true, near, 0, true, near},  // the nearer of two
      {1, true, near, true, far, 0, true, near},
      {1, false, near, true, far, 0, true, far},   // only touching feet count
      {1, true, far, false, {}, 0.1f, true, far},  // the first touching foot always replaces
      {1, false, near, false, far, 0.7f, false, {9, 9, 9}},
  };
  for (const Case& c : cases) {
    Fixture f;
    GameObject* root = f.engine.scene().CreateObject("stickman");
    auto* hub = root->AddComponent<CharacterInformation>();
    GameObject* head = f.engine.scene().CreateObject("head", &root->transform());
    head->transform().SetPosition({0, 1.6f, 0});
    hub->headTransform = head;
    auto* a = f.engine.scene().CreateObject("footA", &root->transform())->AddComponent<PartCheckCollision>();
    auto* b = f.engine.scene().CreateObject("footB", &root->transform())->AddComponent<PartCheckCollision>();
    // The hub must hold both checkers before CheckIfGrounded can look at them. The case values are
    // written after this frame, so the frame cannot overwrite them.
    f.engine.StepFrame();
    ASSERT_EQ(hub->groundCheckers.size(), 2u);
    a->isGrounded = c.aDown;
    a->collisionPosition = c.a;
    b->isGrounded = c.bDown;
    b->collisionPosition = c.b;
    hub->sinceJumped = c.sinceJumped;
    hub->shortestDistanceFromHeadToGround = c.storedDistance;
    // No foot in the table is ever at (9, 9, 9), so finding it afterwards proves that the land
    // position was left alone.
    hub->landPosition = {9, 9, 9};
    hub->CheckIfGrounded();
    EXPECT_EQ(hub->isGrounded, c.grounded) << c.sinceJumped;
    EXPECT_EQ(hub->landPosition, c.land) << c.sinceJumped;
    // The stored distance must belong to the chosen foot: a stored 0.1 is smaller than 1.71 and
    // still gives way to it. With no foot touching, the old 0.7 stays as it was.
    if (c.aDown || c.bDown)
      EXPECT_NEAR(hub->shortestDistanceFromHeadToGround, engine::Distance({0, 1.6f, 0}, c.land), 1e-5f);
    else
      EXPECT_EQ(hub->shortestDistanceFromHeadToGround, c.storedDistance);
  }
}

// Only a direction below zero pushes towards -z; -0.3 pushes as hard as -1. Zero and NaN are not
// below zero, so they push towards +z at full strength.
TEST(BodyRules, MovePushesBySignOnlyAndWaitsAQuarterSecondAfterAPunch) {
  struct Case {
    float direction;
    float sincePunch;
    float sign;  // 0: no push at all
    bool lookingRight;
  };
  // The last two rows pin the punch lock: at 0.2 s there is no push and the facing does not change
  // either, while at exactly 0.25 s both work again.
  const Case cases[] = {
      {-1, 10, -1, true},  {-0.3f, 10, -1, true}, {0, 10, 1, false},     {0.5f, 10, 1, false},
      {NAN, 10, 1, false}, {-1, 0.2f, 0, false},  {-1, 0.25f, -1, true},
  };
  for (const Case& c : cases) {
    Fixture f(false);
    GameObject* root = f.engine.scene().CreateObject("stickman");
    auto* move = root->AddComponent<CharacterMovement>();
    auto* rotation = root->AddComponent<CharacterRotation>();
    auto* fighting = root->AddComponent<CharacterFighting>();
    // The torso is 40 times as heavy as the hand, yet both are expected to gain speed from the
    // same 500. This holds only if the push is an acceleration that ignores mass.
    engine::Rigidbody* torso = f.Body("torso", {0, 1, 0}, &root->transform(), 20);
    engine::Rigidbody* hand = f.Body("hand", {0, 1, 1}, &root->transform(), 0.5f);
    move->rigsToMove = torso;
    move->forceMultiplier = 500;
    // Move relies on the list of bodies and the rotation component, and the two asserts below make
    // sure they are in place before it is called.
    f.engine.StepFrame();
    ASSERT_EQ(move->rigidbodies.size(), 2u);
    ASSERT_EQ(move->rotation.get(), rotation);
    // Written right before Move, after the setup frame, so that Move reads the exact value of the
    // row.
    fighting->sincePunch = c.sincePunch;
    move->Move(c.direction);
    f.engine.StepFrame();
    // For the hand this gives 500 / 3600, about 0.139 units/s.
    const float unit = kDt * kDt;  // an acceleration of a * dt, applied over one step
    EXPECT_NEAR(hand->velocity().z, c.sign * 500 * unit, 1e-4f) << c.direction << " at " << c.sincePunch;
    // The torso is the body in rigsToMove, so it alone gets extraRunPush on top of the common
    // push.
    EXPECT_NEAR(torso->velocity().z, c.sign * (500 + move->extraRunPush) * unit, 1e-4f)
        << c.direction << " at " << c.sincePunch;
    EXPECT_EQ(rotation->lookingRight, c.lookingRight) << c.direction << " at " << c.sincePunch;
  }
}

// Equal leans go to the right knee, as the 0/0 and 20/20 rows show. Only the returned push is
// checked; it is never applied to a body here.
TEST(BodyRules, BalancePushesTheKneeUnderTheMoreUprightThigh) {
  struct Case {
    float leftLean, rightLean;  // degrees about x
    bool leftKnee;
  };
  const Case cases[] = {{0, 0, false}, {20, 20, false}, {5, 20, true}, {20, 5, false}, {-10, 30, true}};
  for (const Case& c : cases) {
    Fixture f(false);
    GameObject* root = f.engine.scene().CreateObject("stickman");
    auto* balance = root->AddComponent<CharacterBalance>();
    balance->leftLeg = f.Body("upperLegL", {0, 0.7f, 0});
    balance->rightLeg = f.Body("upperLegR", {0, 0.7f, 0.5f});
    balance->leftKnee = f.Body("lowerLegL", {0, 0.3f, 0});
    balance->rightKnee = f.Body("lowerLegR", {0, 0.3f, 0.5f});
    balance->balanceForce = 0.3f;
    // The leans are set after this frame, so nothing can turn the thighs before ComputePush reads
    // them.
    f.engine.StepFrame();
    balance->leftLeg->SetRotation(engine::Quat::Euler(c.leftLean, 0, 0));
    balance->rightLeg->SetRotation(engine::Quat::Euler(c.rightLean, 0, 0));
    CharacterBalance::Push push = balance->ComputePush(kDt);
    EXPECT_EQ(push.knee, c.leftKnee ? balance->leftKnee.get() : balance->rightKnee.get())
        << c.leftLean << "/" << c.rightLean;
    // Each sine is how far a thigh's up axis leans along z, so opposite leans partly cancel. The
    // factor 10000 * 0.3 / 60 is 50: leans of 5 and 20 degrees sum to about 0.429 and give a push
    // near 21.5, while -10 and 30 give about 16.3.
    const float lean = std::sin(c.leftLean * engine::kDeg2Rad) + std::sin(c.rightLean * engine::kDeg2Rad);
    EXPECT_NEAR(push.acceleration.z, lean * 10000 * 0.3f * kDt, 1e-2f);
    EXPECT_NEAR(push.acceleration.x, 0, 1e-3f);
    EXPECT_EQ(push.acceleration.y, 0);
  }
}

// The limit itself counts as running: a time scale of 0.1 acts, 0.05 does not.
TEST(BodyRules, StandingStepSkipsWhilePausedAndActsFromATenth) {
  struct Case {
    float timeScale;
    bool acts;
  };
  for (Case c : {Case{0.05f, false}, Case{0.1f, true}, Case{1, true}}) {
    Fixture f(false);
    GameObject* root = f.engine.scene().CreateObject("stickman");
    auto* hub = root->AddComponent<CharacterInformation>();
    auto* standing = root->AddComponent<CharacterStanding>();
    standing->info = hub;
    standing->gravityForceMultiplayer = 600;
    engine::Rigidbody* body = f.Body("torso", {0, 1, 0}, &root->transform());
    f.engine.StepFrame();
    hub->DeFreeze();
    hub->isAlive = true;
    hub->isFallen = 1;
    // Starting from rest without world gravity, a downward speed at the end can only come from the
    // standing step's own gravity.
    body->SetVelocity({});
    f.engine.time().timeScale = c.timeScale;
    const int64_t steps = f.engine.time().physicsStepCount();
    // At a time scale of 0.05 a frame advances a twentieth of a step, so 45 frames give about 2.25
    // steps. The assert below matters for the skipped case: with no physics step run, doing
    // nothing would prove nothing.
    f.engine.RunFrames(45);
    ASSERT_GE(f.engine.time().physicsStepCount() - steps, 2) << c.timeScale;
    EXPECT_EQ(standing->gravity > 0, c.acts) << c.timeScale;
    EXPECT_EQ(body->velocity().y < 0, c.acts) << c.timeScale;
  }
}

// The plane is x = 0. Pinning clears x and keeps y and z; turning takes the parent's forward,
// drops its x and looks along what remains.
TEST(BodyRules, StayInDimensionPinsToThePlaneAndTurnsAlongTheParent) {
  using T = CharacterStayInDimension::Type;
  struct Case {
    T type;
    engine::Quat parentTurn;
    bool pinned;
    Vec3 forward;  // expected; zero: rotation left as it was
  };
  const float s = std::sqrt(0.5f);
  // In the third row the parent's forward is about (0.612, 0.5, 0.612), which leaves (0, 0.5,
  // 0.612). In the last it is (1, 0, 0), so nothing remains to look along and the old rotation
  // must stay while the position is still pinned.
  const Case cases[] = {
      {T::position, engine::Quat::Euler(0, 45, 0), true, {}},
      {T::rotation, engine::Quat::Euler(0, 45, 0), false, {0, 0, 1}},
      {T::positionAndRotation, engine::Quat::Euler(-30, 45, 0), true, {0, 0.5f, 0.866f * s}},
      {T::positionAndRotation, engine::Quat::Euler(0, 90, 0), true, {}},  // parent faces across the plane
  };
  for (const Case& c : cases) {
    Fixture f(false);
    GameObject* parent = f.engine.scene().CreateObject("parent");
    parent->transform().SetRotation(c.parentTurn);
    GameObject* o = f.engine.scene().CreateObject("loose", &parent->transform());
    o->transform().SetPosition({0.4f, 1, 2});
    const engine::Quat before = engine::Quat::Euler(10, 20, 30);
    // Set in world space after parenting, so the parent's turn is not mixed into the rotation
    // compared later.
    o->transform().SetRotation(before);
    o->AddComponent<CharacterStayInDimension>()->type = c.type;
    f.engine.StepFrame();
    const Vec3 p = o->transform().position();
    EXPECT_NEAR(p.x, c.pinned ? 0 : 0.4f, 1e-5f);
    EXPECT_NEAR(p.y, 1, 1e-5f);
    EXPECT_NEAR(p.z, 2, 1e-5f);
    if (c.forward == Vec3{}) {
      EXPECT_LT(engine::Angle(o->transform().rotation(), before), 0.01f);
    } else {
      EXPECT_LT(engine::Angle(o->transform().forward(), c.forward.Normalized()), 0.1f);
      // Stricter than the angle check: 0.1 degrees would still let x drift by about 0.0017.
      EXPECT_NEAR(o->transform().forward().x, 0, 1e-4f);
    }
  }
}

// Each silent row differs from a playing one in a single condition, so a failure names the rule
// that broke.
TEST(BodyRules, BodySoundsNeedTheSoundOnAClipAndNoScreenOverTheMenu) {
  struct Case {
    bool soundOn;
    bool demo;        // a menu stickman, gated by the menu
    bool panelShown;  // a screen covers the menu
    bool clip;
    bool plays;
  };
  const Case cases[] = {
      {true, false, false, true, true}, {false, false, false, true, false}, {true, true, false, true, true},
      {true, true, true, true, false},  {true, false, false, false, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    GameObject* root = f.engine.scene().CreateObject("stickman");
    auto* hub = root->AddComponent<CharacterInformation>();
    f.engine.StepFrame();
    ASSERT_TRUE(hub->source);
    PersistenData::SetSound(c.soundOn);
    // Only a hub with menuVisual set is subject to the panel rule; the other rows leave it unset.
    if (c.demo) {
      auto* menu = f.engine.scene().CreateObject("menu")->AddComponent<MenuVisualEffectController>();
      GameObject* panel = f.engine.scene().CreateObject("shop");
      panel->SetActive(c.panelShown);
      menu->topPanel.emplace_back(panel);
      hub->menuVisual = menu;
    }
    // The stock sounds are registered first because the clip is then looked up by name.
    RegisterGameSounds();
    hub->jump = c.clip ? engine::StockSound("jump") : nullptr;
    hub->PlayJump();
    // Read straight after PlayJump with no frame between, so a short clip cannot have ended before
    // it is counted.
    EXPECT_EQ(hub->source->oneShotsPlaying() > 0, c.plays)
        << "sound " << c.soundOn << " demo " << c.demo << " panel " << c.panelShown << " clip " << c.clip;
  }
}

}  // namespace
