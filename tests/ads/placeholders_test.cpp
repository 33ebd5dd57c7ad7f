// The channel SDK's panel check and the placeholder components: the little they do.
#include <gtest/gtest.h>

#include "ads/go_placeholders.h"
#include "ads/sdk_manager.h"
#include "engine/app/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace {

// The two expected calls pin the whole exchange: the first carries the id given to the component,
// 7, and the second carries 101. The list is compared in order and in full, so an extra or
// repeated request fails too.
TEST(ChannelPanelCheck, AShownPanelAsksForItsAdsAndAHiddenOneLetsGo) {
  engine::Engine eng;
  SDKManager* sdk = SDKManager::GetInstance();
  engine::GameObject* panel = eng.scene().CreateObject("shop panel");
  // Deactivated before the component is added, so that id can be set before the panel is first
  // shown. The empty call list below confirms that adding it to a hidden panel asks for nothing.
  panel->SetActive(false);
  panel->AddComponent<CheckPanelAD>()->id = 7;
  EXPECT_TRUE(sdk->calls().empty());
  panel->SetActive(true);
  EXPECT_TRUE(sdk->isPanel);
  panel->SetActive(false);
  EXPECT_FALSE(sdk->isPanel);
  EXPECT_EQ(sdk->calls(),
            (std::vector<SDKManager::Call>{{"AdShowRequest_Game", 3, 7}, {"AdShowRequest_Game", 1, 101}}));
}

TEST(AdPlaceholders, TheVisibilityHookStopsGameTimeAndTheMobileAdsCompleteOnceClosed) {
  engine::Engine eng;
  engine::GameObject* o = eng.scene().CreateObject("ads");
  auto* fb = o->AddComponent<GOFB>();
  for (bool shown : {false, true, false}) {
    fb->OnHideGame(shown);
    EXPECT_EQ(eng.time().timeScale, shown ? 1.0f : 0.0f);
  }
  // The last pass of the loop left the scale at 0, so it is put back before the ad part.
  eng.time().timeScale = 1;
  auto* ad = o->AddComponent<GOAD>();
  EXPECT_TRUE(ad->IsRewardedReady());
  int done = 0;
  ad->ShowRewarded([&] { ++done; });
  eng.StepFrame();
  EXPECT_EQ(done, 0) << "not before it closed";
  ad->isClose = true;
  // Two frames with isClose set: the callback must run once, not again on the second frame.
  eng.StepFrame();
  eng.StepFrame();
  EXPECT_EQ(done, 1);
}

}  // namespace
