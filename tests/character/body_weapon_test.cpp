// Weapons and the body: a part that bumps into a free weapon takes it into the right hand, on the
// holder's layer; a held or unwanted one is left alone; a dropped one is free again and, after a
// while, back on the shared layer.
#include "body_world.h"
#include "character/character_stay_in_dimension.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "engine/physics/configurable_joint.h"

namespace {

using body_test::BodyWorld;

Weapon* AddWeapon(BodyWorld& w, engine::Vec3 at) {
  engine::GameObject* o = w.engine.scene().CreateObject("gun");
  o->transform().SetPosition(at);
  o->AddComponent<engine::BoxCollider>()->SetSize({0.1f, 0.15f, 0.5f});
  auto* rb = o->AddComponent<engine::Rigidbody>();
  rb->SetMass(2);
  auto* weapon = o->AddComponent<Weapon>();
  weapon->body = rb;
  return weapon;
}

TEST(BodyWeapon, RunningIntoAFreeWeaponTakesItAndDropLetsItGo) {
  BodyWorld w;
  ASSERT_TRUE(w.info);
  auto* fighting = w.root->GetComponent<CharacterFighting>();
  ASSERT_TRUE(fighting);
  Weapon* gun = AddWeapon(w, {0, 0.1f, -1.5f});
  int changes = 0;
  bool lastChange = false;
  fighting->OnWeaponChange.Subscribe([&](bool held) {
    ++changes;
    lastChange = held;
  });
  w.Run(30);
  w.step->PlayRunAnimation();
  int frames = 0;
  while (!fighting->weapon && frames < 180) {
    w.movement->Move(-1);
    w.Run(1);
    ++frames;
  }
  ASSERT_TRUE(fighting->weapon) << "no part touched the weapon";
  EXPECT_EQ(fighting->weapon.get(), gun);
  EXPECT_TRUE(fighting->hasWeapon);
  EXPECT_EQ(gun->owner.get(), w.info);
  EXPECT_EQ(gun->gameObject()->layer(), body_test::kStickmanLayer);
  ASSERT_TRUE(fighting->holdWeaponJoint);
  EXPECT_EQ(fighting->holdWeaponJoint->connectedBody(), gun->body.get());
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(lastChange);

  // Another free weapon touched while armed stays where it is.
  const float held = engine::Distance(gun->body->position(), fighting->rightHand->position());
  Weapon* second = AddWeapon(w, w.info->mainRig->position() + engine::Vec3{0, -0.8f, -0.3f});
  float fastest = 0;
  w.Run(60, [&](int) { fastest = std::max(fastest, stickman_probe::MaxBodySpeed(*w.info)); });
  EXPECT_EQ(fighting->weapon.get(), gun);
  EXPECT_FALSE(second->owner);
  EXPECT_LT(fastest, 60.0f) << "holding a weapon must not shake the body apart";
  EXPECT_NEAR(engine::Distance(gun->body->position(), fighting->rightHand->position()), held, 0.15f)
      << "the hand joint keeps the weapon where it was taken";

  // Out of reach, or the free hand would take it as soon as the first one is dropped.
  w.engine.scene().Destroy(second->gameObject());
  w.Run(1);
  fighting->DropWeapon();
  EXPECT_FALSE(fighting->weapon);
  EXPECT_FALSE(fighting->hasWeapon);
  EXPECT_FALSE(gun->owner);
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(lastChange);
  EXPECT_FLOAT_EQ(gun->gameObject()->transform().localScale().x, 1.25f);
  w.Run(60);
  EXPECT_FALSE(fighting->holdWeaponJoint);
  EXPECT_EQ(gun->gameObject()->layer(), body_test::kStickmanLayer) << "the holder cannot grab it straight back";
  w.Run(3 * 60);
  EXPECT_EQ(gun->gameObject()->layer(), 0);
  fighting->DropWeapon();  // nothing held: nothing happens
  EXPECT_EQ(changes, 2);
}

TEST(BodyWeapon, AWeaponSomeoneHoldsIsNotTaken) {
  BodyWorld w;
  ASSERT_TRUE(w.info);
  auto* fighting = w.root->GetComponent<CharacterFighting>();
  engine::GameObject* other = w.engine.scene().CreateObject("other");
  auto* otherInfo = other->AddComponent<CharacterInformation>();
  Weapon* gun = AddWeapon(w, {0, 0.1f, -1.5f});
  gun->owner = otherInfo;
  w.Run(30);
  w.step->PlayRunAnimation();
  w.Run(120, [&](int) { w.movement->Move(-1); });
  EXPECT_LT(w.info->mainRig->position().z, -2.0f) << "it ran past the weapon";
  EXPECT_FALSE(fighting->weapon);
  EXPECT_EQ(gun->owner.get(), otherInfo);
}

// A loose weapon is kept in the arena plane; a held one follows the hand instead, and a dropped one
// is pinned again and sent spinning in the plane.
TEST(BodyWeapon, TheHeldWeaponIsUnpinnedAndTheDroppedOneSpinsInThePlane) {
  BodyWorld w;
  ASSERT_TRUE(w.info);
  auto* fighting = w.root->GetComponent<CharacterFighting>();
  Weapon* gun = AddWeapon(w, {0, 0.1f, -3});
  auto* pin = gun->gameObject()->AddComponent<CharacterStayInDimension>();
  pin->type = CharacterStayInDimension::Type::positionAndRotation;
  w.Run(30);
  fighting->PickupWeapon(gun, false);
  ASSERT_EQ(fighting->weapon.get(), gun);
  EXPECT_FALSE(pin->enabled());
  w.Run(30);
  fighting->DropWeapon();
  EXPECT_TRUE(pin->enabled());
  w.Run(1);
  const engine::Vec3 spin = gun->body->angularVelocity();
  EXPECT_GT(std::abs(spin.x), 5.0f) << "spins about the axis across the plane";
  // A weapon's spin limit is 15; one step's push may carry it a little past before the limit applies.
  EXPECT_LT(std::abs(spin.x), 15.0f * 1.05f) << "within the weapon's spin limit";
}

}  // namespace
