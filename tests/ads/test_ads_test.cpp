// The desktop's stand-in for the phone's ad side: it shows placeholder ads and answers with the
// phone's callbacks, so the whole ad flow runs on a desktop.
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "ads/qel_global.h"
#include "ads/qel_test_ads.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

using ads_test::AdsTest;

namespace {

// Runs the scheduler against the desktop panel instead of feeding callbacks by hand. The tests
// request ads by key, close them through the panel and then look at what reached the game's
// callbacks and its time scale.
class StandIn : public AdsTest {
 protected:
  QelAdManager* ads = nullptr;
  QelTestAds* panel = nullptr;
  void SetUp() override {
    // This override replaces the base fixture's SetUp, so the base one has to be called first.
    AdsTest::SetUp();
    Unit(Channel::NONE, "rv", {{"adType", "initRewardVideo"}, {"showKey", "rv"}, {"adId", "r"}});
    Unit(Channel::NONE, "nat",
         {{"adType", "initInterstitialAd"}, {"showKey", "nat"}, {"adId", "i"}, {"isPause", true}});
    Unit(Channel::NONE, "ni", {{"adType", "initNativeInterstitialAd"}, {"showKey", "ni"}, {"adId", "n"}, {"param", 8}});
    Unit(Channel::NONE, "ban",
         {{"adType", "initNativeBanner"}, {"showKey", "ban"}, {"closeKey", "ban_close"}, {"adId", "b"}});
    ads = Start(Channel::NONE, false);
    panel = QelTestAds::Instance();
  }
};

TEST_F(StandIn, AVideoWatchedToItsEndPaysAndTheGameStandsStillMeanwhile) {
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(ads->IsRewardAdAvaliable("rv")) << "the stand-in always has a video";
  int paid = 0;
  QelGlobal::StartAds().CallAds("rv", [&] { ++paid; });
  Run(0.3);
  ASSERT_TRUE(panel->rewardVideoOpen());
  // Compared exactly at the end, which works because a scale of 0 adds nothing to game time, while
  // the video's own length still runs out.
  const double gameTime = eng.time().time();
  Run(panel->videoSeconds + 0.5);
  EXPECT_EQ(eng.time().time(), gameTime) << "no game time under the video";
  panel->CloseRewardVideo();
  // The close needs some frames to travel back through the callbacks before the payment is
  // counted.
  Run(0.2);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(eng.time().timeScale, 1);
  EXPECT_FALSE(ads->qelBridge->isComplete) << "the close after the video was the video's";
}

TEST_F(StandIn, AVideoClosedEarlyPaysNothing) {
  int paid = 0;
  QelGlobal::StartAds().CallAds("rv", [&] { ++paid; });
  Run(0.3);
  Run(panel->videoSeconds / 2);
  panel->CloseRewardVideo();
  // A full second, so that a late payment would still be caught. The scale must return to 1 here
  // too, although nothing is paid.
  Run(1);
  EXPECT_EQ(paid, 0);
  EXPECT_FALSE(panel->rewardVideoOpen());
  EXPECT_EQ(eng.time().timeScale, 1);
}

// Both ads are open at the same time, and each must run its own callback once. The native one
// carries its unit's param, 8, while the pausing one holds the scale at 0 until it is closed.
TEST_F(StandIn, InterstitialsCloseThroughTheCallbacksTheyWereAskedWith) {
  int closed = 0, nativeClosed = 0;
  QelGlobal::StartAds().CallAds("nat", [&] { ++closed; }).CallAds("ni", [&] { ++nativeClosed; });
  Run(0.3);
  ASSERT_TRUE(panel->interstitial->activeSelf());
  ASSERT_TRUE(panel->nativeInterstitial->activeSelf());
  EXPECT_EQ(panel->nowNativeInterstitialParam, 8);
  EXPECT_EQ(eng.time().timeScale, 0) << "the pausing interstitial holds the game";
  panel->CloseInterstitial();
  panel->CloseNativeInterstitial();
  Run(0.2);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(nativeClosed, 1);
  EXPECT_EQ(eng.time().timeScale, 1);
}

// A person's pointer: the video covers the game's buttons, and its close button closes it.
TEST_F(StandIn, TheVideoTakesThePointerAndItsCloseButtonCloses) {
  engine::UIEventSystem::Install(eng);
  engine::Input& input = engine::InputSystem::Install(eng).input();
  engine::GameObject* game = eng.scene().CreateObject("game canvas");
  game->AddComponent<engine::UIRoot>();
  game->AddComponent<engine::UICamera>();
  engine::GameObject* under = eng.scene().CreateObject("under", &game->transform());
  auto* w = under->AddComponent<engine::Widget>();
  // The widget is 1920 by 1080, so the taps at 960, 540 land on it.
  w->width = 1920;
  w->height = 1080;
  int pressedUnder = 0;
  under->AddComponent<engine::UIButton>()->onClick.Subscribe([&] { ++pressedUnder; });
  // Press and release are fed in separate frames, so the UI sees the pointer go down and then up.
  auto tap = [&](engine::Vec2 at) {
    input.Feed(engine::InputEvent::Down(at));
    eng.StepFrame(0.1f);
    input.Feed(engine::InputEvent::Up(at));
    eng.StepFrame(0.1f);
  };
  // A tap that must work first; without it, the unchanged count under the video could just as well
  // mean that the button never reacted.
  tap({960, 540});
  ASSERT_EQ(pressedUnder, 1) << "the game's button works while no ad is up";

  int paid = 0;
  QelGlobal::StartAds().CallAds("rv", [&] { ++paid; });
  Run(0.3);
  ASSERT_TRUE(panel->rewardVideoOpen());
  tap({960, 540});
  EXPECT_EQ(pressedUnder, 1) << "the video covers it";
  // The frames already run since the opening come on top of this, so the video is over and closing
  // it now pays.
  Run(panel->videoSeconds);
  engine::Transform* close = panel->rewardVideo->transform().Find("Close");
  ASSERT_NE(close, nullptr);
  // The position is read from the close button's widget, so the test does not depend on where the
  // panel places it.
  tap(close->gameObject()->GetComponent<engine::Widget>()->worldCenter());
  Run(0.2);
  EXPECT_FALSE(panel->rewardVideoOpen());
  EXPECT_EQ(paid, 1);
}

TEST_F(StandIn, ABannerShowsAtTheBottomAndCloses) {
  QelGlobal::StartAds().CallAds("ban");
  Run(0.3);
  ASSERT_TRUE(panel->nativeBanner->activeSelf());
  // The unit's closeKey goes through the same CallAds as its showKey; which of the two matches
  // decides between showing and closing.
  QelGlobal::StartAds().CallAds("ban_close");
  Run(0.3);
  EXPECT_FALSE(panel->nativeBanner->activeSelf());
}

}  // namespace
