// The small scene components of the match flow, and the opening scene's hook.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/sdk_manager.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/ui/tween.h"
#include "game/check_game.h"
#include "game/dont_destroy_on_load_this.h"
#include "game/follow_transform.h"
#include "game/load_game.h"
#include "game/un_active_self.h"
#include "game_fixture.h"
#include "support/log_lines.h"

namespace {

using engine::GameObject;

// Counts the root objects of that name. Those already marked for destruction are left out, because
// they can still be in the list until the scene removes them.
int CountNamed(const engine::Scene& s, const std::string& name) {
  int n = 0;
  for (GameObject* o : s.RootObjects()) n += o->name == name && !o->isDestroying();
  return n;
}

TEST(DontDestroyOnLoadThis, OneSurvivesEveryLoadAndTheSceneCopiesGoAway) {
  // Each load builds a new Keeper, so from the second load on a copy appears beside the survivor
  // and has to give way to it.
  engine::Scene::RegisterBuilder(
      "keeper test", [](engine::Scene& s) { s.CreateObject("Keeper")->AddComponent<DontDestroyOnLoadThis>(); });
  {
    // The engine lives in an inner block, so it is gone before the last check reads the static
    // instance. A pointer left there would dangle into the next engine.
    engine::Engine engine;
    engine::Scene& s = engine.scene();
    ASSERT_TRUE(s.LoadScene("keeper test"));
    engine.StepFrame();
    DontDestroyOnLoadThis* first = DontDestroyOnLoadThis::instance;
    ASSERT_NE(first, nullptr);
    for (int load = 0; load < 2; ++load) {
      ASSERT_TRUE(s.LoadScene("keeper test"));
      // Two frames give the copy time to start and then to be removed.
      engine.StepFrame();
      engine.StepFrame();
      // The load before the loop was the first, so the loop's rounds are named 2 and 3.
      EXPECT_EQ(CountNamed(s, "Keeper"), 1) << "after load " << load + 2;
      EXPECT_EQ(DontDestroyOnLoadThis::instance, first);
    }
  }
  EXPECT_EQ(DontDestroyOnLoadThis::instance, nullptr) << "the end of the run leaves no stale instance";
}

TEST(UnActiveSelf, SwitchesItsObjectOffAfterItsGameTime) {
  struct Case {
    float ti;
    float timeScale;
    int frames;
    bool activeAfter;
  };
  // Each delay is tried just short of its end and just past it. For 0.5 s, 25 frames make 0.417 s
  // and 32 make 0.533 s.
  const std::vector<Case> cases = {
      {0.1f, 1, 5, true},                                              // 0.083 s
      {0.1f, 1, 8, false},                                             // 0.133 s
      {0.5f, 1, 25, true}, {0.5f, 1, 32, false}, {0.1f, 0, 60, true},  // paused: game time stands still
  };
  for (const Case& c : cases) {
    engine::Engine engine;
    // Set before the first frame, so with scale 0 no game time passes at all and even 60 frames do
    // not use up the 0.1 s.
    engine.time().timeScale = c.timeScale;
    GameObject* o = engine.scene().CreateObject("hint");
    o->AddComponent<UnActiveSelf>()->ti = c.ti;
    engine.RunFrames(c.frames);
    EXPECT_EQ(o->activeSelf(), c.activeAfter)
        << "ti " << c.ti << ", scale " << c.timeScale << ", " << c.frames << " frames";
  }
}

TEST(FollowTransform, CopiesThePositionButNotTheRotationAndOutlivesItsTarget) {
  engine::Engine engine;
  GameObject* target = engine.scene().CreateObject("target");
  GameObject* parent = engine.scene().CreateObject("parent");
  // The raised parent separates world from local position: copying (1, 2, 3) into the local one
  // would put the follower at (1, 12, 3).
  parent->transform().SetPosition({0, 10, 0});
  GameObject* follower = engine.scene().CreateObject("follower", &parent->transform());
  follower->AddComponent<FollowTransform>()->transformToFollow = target;

  target->transform().SetPosition({1, 2, 3});
  // The target is turned so that a copied rotation would show; the follower must keep its own.
  target->transform().SetEulerAngles({45, 0, 0});
  engine.StepFrame();
  EXPECT_EQ(follower->transform().position(), (engine::Vec3{1, 2, 3})) << "world position, under a moved parent";
  EXPECT_EQ(follower->transform().rotation(), engine::Quat::Identity());

  // Once the target is gone the follower has nothing to read. It must stay where it last was,
  // neither crashing nor jumping back to its parent.
  engine.scene().Destroy(target);
  engine.RunFrames(2);
  EXPECT_EQ(follower->transform().position(), (engine::Vec3{1, 2, 3}));
}

TEST(LoadGame, LeavingTheOpeningStateStopsTheAnimationAndLoadsGameplay) {
  engine::Scene::RegisterBuilder(LoadGame::kSceneName, [](engine::Scene& s) { s.CreateObject("GameplayMarker"); });
  engine::Engine engine;
  engine::Log::SetQuiet(true);
  engine::Log::ClearLines();
  engine::Scene& s = engine.scene();
  GameObject* opening = s.CreateObject("Opening");
  auto* hook = opening->AddComponent<LoadGame>();
  GameObject* animObj = s.CreateObject("Animator");
  s.DontDestroyOnLoad(animObj);  // kept, so the test can see it was switched off
  auto* anim = animObj->AddComponent<engine::TweenScale>();
  hook->animator = anim;
  engine.StepFrame();

  hook->OnStateExit();
  // The scene change is checked after a frame: the marker is there, and the opening object went
  // with the old scene.
  engine.StepFrame();
  EXPECT_NE(s.Find("GameplayMarker"), nullptr);
  EXPECT_EQ(s.Find("Opening"), nullptr);
  EXPECT_FALSE(anim->enabled());
  EXPECT_TRUE(test_support::Logged("end"));
  // Quiet mode belongs to the log, not to this engine, so it has to be lifted for the tests that
  // follow.
  engine::Log::SetQuiet(false);
}

TEST(CheckGame, ReportsThePanelToTheChannelBridge) {
  for (bool checkPanel : {true, false}) {
    engine::Engine engine;
    SDKManager* sdk = SDKManager::GetInstance();
    // The SDKManager is one shared instance that outlasts each round's engine, so its calls and
    // flag are cleared by hand.
    sdk->ClearCalls();
    sdk->isGame = false;
    GameObject* panel = engine.scene().CreateObject("panel");
    // Switched off before CheckGame is added, so adding the component reports nothing and the
    // first report comes from the panel being shown.
    panel->SetActive(false);
    panel->AddComponent<CheckGame>()->checkPanel = checkPanel;
    EXPECT_TRUE(sdk->calls().empty());

    panel->SetActive(true);
    // Showing sends the request in both cases, but only a checking panel sets the flag; the other
    // leaves it false.
    EXPECT_EQ(sdk->isGame, checkPanel);
    ASSERT_EQ(sdk->calls().size(), 1u);
    EXPECT_EQ(sdk->calls()[0], (SDKManager::Call{"AdShowRequest_Game", 2, 1}));

    // Set by hand so that hiding has something to clear: a checking panel turns it to false, the
    // other must leave it true.
    sdk->isGame = true;
    panel->SetActive(false);
    EXPECT_EQ(sdk->isGame, !checkPanel) << "only a checking panel clears the flag";
    panel->SetActive(true);
    EXPECT_EQ(sdk->calls().size(), 2u) << "asked again every time it shows";
  }
}

TEST(GameComponentLoaders, ReadTheirFieldsAndReportBadOnes) {
  // The template finds components by their type names, so these have to be registered before it is
  // built.
  RegisterAllComponentTypes();
  engine::Engine engine;
  engine::Log::SetQuiet(true);
  engine::Log::ClearLines();
  // Two of the fields are bad on purpose: a negative ti and a number where animator needs a path.
  // The good ones beside them must still load. The target is a child of the object that refers to
  // it.
  nlohmann::json j = {{"name", "root"},
                      {"components",
                       {{{"type", "UnActiveSelf"}, {"ti", -1}},
                        {{"type", "CheckGame"}, {"checkPanel", true}},
                        {{"type", "FollowTransform"}, {"transformToFollow", "target"}},
                        {{"type", "LoadGame"}, {"animator", 3}}}},
                      {"children", {{{"name", "target"}, {"position", {4, 5, 6}}}}}};
  GameObject* root = engine::Template(j, "loaders").Instantiate(engine.scene(), {}, engine::Quat::Identity());
  // The refused -1 leaves 0.1 in place, and the refused animator below stays empty: a bad field
  // costs neither its component nor the whole object.
  EXPECT_FLOAT_EQ(root->GetComponent<UnActiveSelf>()->ti, 0.1f);
  EXPECT_TRUE(root->GetComponent<CheckGame>()->checkPanel);
  EXPECT_EQ(root->GetComponent<FollowTransform>()->transformToFollow.get(), engine.scene().Find("target"));
  EXPECT_FALSE(root->GetComponent<LoadGame>()->animator);
  // Each message names the template, the component, the object and the field, which is enough to
  // find the bad entry in a layout.
  EXPECT_TRUE(test_support::Logged("template loaders: UnActiveSelf on \"root\": ti must be 0 or more"));
  EXPECT_TRUE(test_support::Logged("template loaders: LoadGame on \"root\": animator must be a path"));
  engine::Log::SetQuiet(false);
}

}  // namespace
