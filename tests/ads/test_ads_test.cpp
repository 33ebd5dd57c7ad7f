// The desktop's stand-in for the phone's ad side: it shows placeholder ads and answers with the
// phone's callbacks, so the whole ad flow runs on a desktop.
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "ads/qel_global.h"
#include "ads/qel_test_ads.h"
#include "engine/scene/game_object.h"

using ads_test::AdsTest;

namespace {

class StandIn : public AdsTest {
 protected:
  QelAdManager* ads = nullptr;
  QelTestAds* panel = nullptr;
  void SetUp() override {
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
  const double gameTime = eng.time().time();
  Run(panel->videoSeconds + 0.5);
  EXPECT_EQ(eng.time().time(), gameTime) << "no game time under the video";
  panel->CloseRewardVideo();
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
  Run(1);
  EXPECT_EQ(paid, 0);
  EXPECT_FALSE(panel->rewardVideoOpen());
  EXPECT_EQ(eng.time().timeScale, 1);
}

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

TEST_F(StandIn, ABannerShowsAtTheBottomAndCloses) {
  QelGlobal::StartAds().CallAds("ban");
  Run(0.3);
  ASSERT_TRUE(panel->nativeBanner->activeSelf());
  QelGlobal::StartAds().CallAds("ban_close");
  Run(0.3);
  EXPECT_FALSE(panel->nativeBanner->activeSelf());
}

}  // namespace
