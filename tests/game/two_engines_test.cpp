// Two engines alive in one process (a test beside the menu's demo, or two tests' worlds) keep their
// own live lists: weapons, cameras, canvases, input, the last blast, the ad and channel records and
// the store's listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/qel_global.h"
#include "ads/sdk_manager.h"
#include "combat/explosion.h"
#include "combat/weapon.h"
#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "progress/persisten_data.h"

namespace {

// One engine's world: a weapon lying about, a main camera, a canvas with its UI camera, and a crate's
// blast that has not gone off.
struct World {
  // The engine is built before the body runs, so its scene is there to fill. The pointers kept
  // here are borrowed from that scene, and World deletes none of them.
  explicit World(uint64_t seed) : engine(engine::EngineConfig{seed}) {
    engine::Scene& s = engine.scene();
    weapon = s.CreateObject("weapon")->AddComponent<Weapon>();
    engine::GameObject* cam = s.CreateObject("camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<engine::Camera>();
    engine::GameObject* ui = s.CreateObject("ui");
    root = ui->AddComponent<engine::UIRoot>();
    uiCamera = ui->AddComponent<engine::UICamera>();
    blast = s.CreateObject("blast")->AddComponent<Explosion>();
    blast->radius = 0;
  }
  engine::Engine engine;
  Weapon* weapon;
  engine::Camera* camera;
  engine::UIRoot* root;
  engine::UICamera* uiCamera;
  Explosion* blast;
};

TEST(TwoEngines, NeverSeeEachOthersWeaponsCamerasCanvasesInputOrBlasts) {
  World a(1);
  // Thirty frames put a's clock at about half a second while b's starts afresh, so a time taken
  // from the wrong engine can be told apart below.
  for (int i = 0; i < 30; ++i) a.engine.StepFrame();
  World b(2);  // now the running engine
  ASSERT_EQ(engine::Engine::Current(), &b.engine);
  b.engine.StepFrame();

  // Asked while b is the running engine, so the answer has to come from the scene passed in and
  // not from the current one.
  EXPECT_EQ(Weapon::InScene(a.engine.scene()), std::vector<Weapon*>{a.weapon});
  EXPECT_EQ(Weapon::InScene(b.engine.scene()), std::vector<Weapon*>{b.weapon});
  EXPECT_EQ(Weapon::InScene(), std::vector<Weapon*>{b.weapon}) << "the running engine's";
  EXPECT_EQ(engine::Camera::MainIn(a.engine.scene()), a.camera);
  EXPECT_EQ(engine::Camera::MainIn(b.engine.scene()), b.camera);
  EXPECT_EQ(engine::UIRoot::Live(a.engine.scene()), std::vector<engine::UIRoot*>{a.root});
  EXPECT_EQ(engine::UICamera::Live(b.engine.scene()), std::vector<engine::UICamera*>{b.uiCamera});
  engine::InputSystem* inputA = engine::InputSystem::Find(a.engine);
  engine::InputSystem* inputB = engine::InputSystem::Find(b.engine);
  ASSERT_TRUE(inputA && inputB) << "a canvas installs its engine's input";
  EXPECT_NE(inputA, inputB);
  EXPECT_EQ(&inputB->engine(), &b.engine);

  // Set off in a while b is running: the time recorded must be a's own, and it must be filed under
  // a's scene.
  a.blast->Explode();
  const double when = a.engine.time().time();
  EXPECT_GT(when, 0.4);
  EXPECT_DOUBLE_EQ(Explosion::LastExplosionTime(a.engine.scene()), when);
  // A scene with no blast reports a time far in the past instead of zero, so a blast is never
  // taken to have just happened at the start.
  EXPECT_LT(Explosion::LastExplosionTime(b.engine.scene()), -1e8) << "no blast in b";

  // A weapon that goes leaves only its own engine's list.
  b.engine.scene().Destroy(b.weapon->gameObject());
  // The list is read after a full frame, by which time the weapon has gone. b.weapon must not be
  // used from here on.
  b.engine.StepFrame();
  EXPECT_TRUE(Weapon::InScene(b.engine.scene()).empty());
  EXPECT_EQ(Weapon::InScene(a.engine.scene()), std::vector<Weapon*>{a.weapon});
}

TEST(TwoEngines, KeepTheirOwnAdRecordsAndStoreListeners) {
  engine::Engine outer;
  SDKManager::GetInstance()->ClearCalls();
  QelResolve::ClearRequests();
  SDKManager::GetInstance()->ShowPatch();
  QelGlobal::StartAds().CallAds("nat");
  std::vector<std::string> heard;
  PersistenData::OnCoinChange().Subscribe([&](int c) { heard.push_back("outer " + std::to_string(c)); });
  {
    // Becomes the running engine for the length of this block; when it is destroyed at the closing
    // brace, outer is the running one again.
    engine::Engine inner;
    EXPECT_TRUE(SDKManager::GetInstance()->calls().empty());
    EXPECT_TRUE(QelResolve::Requests().empty());
    SDKManager::GetInstance()->ClosePatch();
    QelGlobal::StartAds().CallAds("reward");
    PersistenData::OnCoinChange().Subscribe([&](int c) { heard.push_back("inner " + std::to_string(c)); });
    PersistenData::SetCoin(5);
  }
  PersistenData::SetCoin(7);
  // The coin change to 5 reached only the inner listener and the change to 7 only the outer one,
  // although both subscribed through the same static call.
  EXPECT_EQ(heard, (std::vector<std::string>{"inner 5", "outer 7"}));
  EXPECT_EQ(SDKManager::GetInstance()->calls(), std::vector<SDKManager::Call>{{"ShowPatch"}});
  ASSERT_EQ(QelResolve::Requests().size(), 1u);
  EXPECT_EQ(QelResolve::Requests()[0].key, "nat");
}

TEST(CallRecords, KeepOnlyTheLatest) {
  engine::Engine e;
  SDKManager* sdk = SDKManager::GetInstance();
  sdk->ClearCalls();
  QelResolve::ClearRequests();
  // Fifty more than the record keeps: ids 0 to 49 are pushed out, so the first one left is 50 and
  // the last is n - 1.
  const int n = static_cast<int>(SDKManager::kMaxCalls) + 50;
  for (int i = 0; i < n; ++i) {
    sdk->AdShowRequest_Game(3, i);
    QelGlobal::StartAds().CallAds("ad" + std::to_string(i));
  }
  ASSERT_EQ(sdk->calls().size(), SDKManager::kMaxCalls);
  EXPECT_EQ(sdk->calls().front().id, 50) << "the oldest go first";
  EXPECT_EQ(sdk->calls().back().id, n - 1);
  ASSERT_EQ(QelResolve::Requests().size(), QelResolve::kMaxRequests);
  // The request record has a limit of its own, so its first surviving number is worked out from
  // that limit and not taken as 50.
  EXPECT_EQ(QelResolve::Requests().front().key, "ad" + std::to_string(n - static_cast<int>(QelResolve::kMaxRequests)));
  EXPECT_EQ(QelResolve::Requests().back().key, "ad" + std::to_string(n - 1));
}

}  // namespace
