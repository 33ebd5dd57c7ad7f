// Blasts and crates with the real Bullet world and the real stickman: falloff, the mass clamp of the
// push, chains, the fuse, and that a blast throws a stickman hard without launching a limb.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "character/character_health.h"
#include "character/character_information.h"
#include "character/character_part.h"
#include "engine/app/engine.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics_world.h"
#include "hazard_world.h"
#include "progress/persisten_data.h"

namespace hazard_test {
namespace {

using engine::Vec3;

TEST(ExplosionRules, FalloffAndMassClamp) {
  engine::Engine eng;
  Explosion* e = eng.scene().CreateObject("blast")->AddComponent<Explosion>();
  e->radius = 6;
  e->damage = 75;
  e->force = 1000;
  struct DamageCase {
    float d, expected;
  };
  for (auto c : std::vector<DamageCase>{{0, 75}, {3, 37.5f}, {6, 0}, {7, -12.5f}})
    EXPECT_FLOAT_EQ(e->DamageAt(c.d), c.expected) << c.d;
  struct MassCase {
    float mass, expected;
  };
  for (auto c : std::vector<MassCase>{{1000, 1000}, {500, 1000}, {250, 500}, {2, 10}, {0.5f, 10}, {0, 0}})
    EXPECT_FLOAT_EQ(e->ImpulseFor(c.mass), c.expected) << c.mass;
}

TEST_F(FarHazardTest, HeavyBodyGetsTheFullPushLightOneAHundredthButMovesFiveTimesFaster) {
  engine::Rigidbody* heavy = Body("heavy", {0, 5, 3}, 1000);
  engine::Rigidbody* light = Body("light", {0, 5, -3}, 2);
  heavy->SetUseGravity(false);
  light->SetUseGravity(false);
  engine::GameObject* o = scene().CreateObject("blast");
  o->transform().SetPosition({0, 5, 0});
  Explosion* e = o->AddComponent<Explosion>();
  e->force = 900;
  Frames(1);
  e->Explode();
  float fade = 1 - 3.0f / 6.0f;
  Vec3 vh = heavy->velocity(), vl = light->velocity();
  EXPECT_NEAR(vh.Length(), 900 * fade / 1000, 1e-4f);
  EXPECT_NEAR(vl.Length(), 0.01f * 900 * fade / 2, 1e-4f);
  EXPECT_NEAR(vl.Length() / vh.Length(), 5, 1e-3f);
  // Away from a centre one unit lower: outwards and up.
  EXPECT_GT(vh.z, 0);
  EXPECT_LT(vl.z, 0);
  EXPECT_GT(vh.y, 0);
  EXPECT_NEAR(vh.y / vh.z, 1.0f / 3.0f, 1e-3f);
}

TEST_F(FarHazardTest, TwoCratesFourApartChainInOneCallCreditedToTheFirstsDamager) {
  engine::GameObject* a = Spawn("templates/exploding_box.json", {0, 0.4f, 0});
  engine::GameObject* b = Spawn("templates/exploding_box.json", {0, 0.4f, 4});
  engine::GameObject* far = Spawn("templates/exploding_box.json", {0, 0.4f, 20});
  Frames(1);
  BombCrate* first = a->GetComponent<BombCrate>();
  BombCrate* second = b->GetComponent<BombCrate>();
  engine::Ref<Explosion> secondBlast(second->explode.get());
  EXPECT_EQ(first->damage, 75);
  EXPECT_EQ(first->explode->radius, 6);
  first->Blow(w->info);
  EXPECT_TRUE(second->blown());
  ASSERT_TRUE(secondBlast);
  EXPECT_TRUE(secondBlast->exploded());
  EXPECT_EQ(secondBlast->damager.get(), w->info);
  EXPECT_EQ(secondBlast->damage, 75);
  EXPECT_FALSE(far->GetComponent<BombCrate>()->blown());
  engine::Ref<engine::GameObject> ra(a), rb(b), rf(far);
  Frames(1);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  EXPECT_TRUE(rf);
}

TEST_F(FarHazardTest, AutoCrateGoesOffAfterItsFuseCreditingNoOne) {
  engine::GameObject* o = Spawn("templates/exploding_box.json", {0, 0.4f, 0});
  BombCrate* crate = o->GetComponent<BombCrate>();
  crate->autoExplode = true;
  crate->explodeAfter = 2;
  engine::Ref<Explosion> blast(crate->explode.get());
  engine::Ref<engine::GameObject> box(o);
  Frames(119);  // 1.98 s
  ASSERT_TRUE(box);
  EXPECT_FALSE(crate->blown());
  Frames(2);
  EXPECT_FALSE(box);
  ASSERT_TRUE(blast);
  EXPECT_TRUE(blast->exploded());
  EXPECT_EQ(blast->damager.get(), nullptr);
  // A crate's explosion is removed 4 s after it went off.
  Frames(234);  // 3.9 s
  EXPECT_TRUE(blast);
  Frames(12);
  EXPECT_FALSE(blast);
}

TEST_F(FarHazardTest, BlastSoundPlaysOnlyWithTheSoundSettingOn) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    PersistenData::SetSound(on);
    engine::GameObject* o = Spawn("templates/exploding_box.json", {0, 0.4f, on ? 0.0f : 30.0f});
    Frames(1);
    BombCrate* crate = o->GetComponent<BombCrate>();
    engine::Ref<Explosion> blast(crate->explode.get());
    ASSERT_TRUE(blast && blast->source);
    crate->Blow(nullptr);
    EXPECT_EQ(blast->source->isPlaying(), on);
  }
}

// Each stickman part inside the blast is offered its own share; the health takes the first and the
// cool-down drops the rest, so the hit that lands is one part's share.
TEST_F(HazardTest, CrateBlastHurtsWithLinearFalloffAndNotAtAllFromSixUnits) {
  PastSpawnGrace();
  std::vector<float> hits;
  w->health->OnStickmanTakeDamage.Subscribe([&](CharacterInformation*, float d) { hits.push_back(d); });
  auto parts = w->root->GetComponentsInChildren<CharacterPart>();
  Vec3 hip = w->info->mainRig->position();

  struct Case {
    float away;  // of the blast centre from the nearest part position, along z
    bool hurts;
  };
  // Six units and a hair: the stickman still sways from the first blast in the frame before the second.
  for (const Case& c : std::vector<Case>{{3, true}, {6.05f, false}}) {
    SCOPED_TRACE(c.away);
    hits.clear();
    float nearestZ = -1e9f;
    for (CharacterPart* p : parts) nearestZ = std::max(nearestZ, p->transform().position().z);
    Vec3 centre(0, hip.y, nearestZ + c.away);
    engine::GameObject* o = Spawn("templates/exploding_box.json", centre);
    BombCrate* crate = o->GetComponent<BombCrate>();
    crate->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);  // stays at the centre
    Frames(1);
    // The shares the parts are offered.
    std::vector<float> shares;
    for (CharacterPart* p : parts) {
      float d = Distance(centre, p->transform().position());
      shares.push_back(75 * (6 - d) / 6 * (p->isHead ? 1.8f : 1.0f));
    }
    auto overlapped = engine().physics().OverlapSphere(centre, 6, engine::LayerBit(body_test::kStickmanLayer));
    crate->Blow(nullptr);
    if (c.hurts) {
      ASSERT_EQ(hits.size(), 1u);
      bool matches = false;
      for (float s : shares) matches = matches || std::fabs(s - hits[0]) < 1e-3f;
      EXPECT_TRUE(matches) << hits[0];
    } else {
      EXPECT_FALSE(overlapped.empty()) << "no collider of the stickman reached";
      EXPECT_TRUE(hits.empty());
    }
    Frames(90);
  }
}

TEST_F(HazardTest, BlastThrowsAStickmanHardButNoBodyFasterThanSixtyAndNeverNaN) {
  struct Case {
    float away;      // of the crate from the hip, along z, at floor level
    float minThrow;  // hip displacement it should reach within a second
  };
  for (const Case& c : std::vector<Case>{{0.5f, 1.0f}, {1.5f, 1.5f}, {3, 1.0f}, {5, 0.3f}}) {
    SCOPED_TRACE(c.away);
    SetUp();  // a fresh stickman
    PastSpawnGrace();
    Vec3 hip0 = w->info->mainRig->position();
    engine::GameObject* o = Spawn("templates/exploding_box.json", {0, 0.4f, hip0.z + c.away});
    Frames(1);
    o->GetComponent<BombCrate>()->Blow(nullptr);
    float fastest = 0, furthest = 0;
    for (int i = 0; i < 60; ++i) {
      for (auto& rb : w->info->rigidbodies) {
        if (!rb) continue;
        Vec3 v = rb->velocity();
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        fastest = std::max(fastest, v.Length());
      }
      furthest = std::max(furthest, Distance(w->info->mainRig->position(), hip0));
      Frames(1);
    }
    std::printf("blast %.1f away: fastest body %.1f u/s, hip thrown %.2f u\n", c.away, fastest, furthest);
    EXPECT_LE(fastest, 60);
    EXPECT_GE(furthest, c.minThrow);
    EXPECT_LE(furthest, 12) << "thrown out of a small arena";
  }
}

}  // namespace
}  // namespace hazard_test
