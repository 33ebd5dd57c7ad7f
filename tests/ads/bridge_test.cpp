// The bridge's callbacks from the phone: the reward flow, the failure toast by the device's language,
// the close events, and what it refuses.
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "ads/qel_global.h"
#include "ads/sdk_manager.h"

using ads_test::AdsTest;
using nlohmann::json;

namespace {

// Collects what the bridge raises as plain text, so a test compares whole lists and also catches
// an event too many. `ads` and `bridge` stay null until StartWithVideo has run.
class BridgeTest : public AdsTest {
 protected:
  QelAdManager* ads = nullptr;
  QelBridge* bridge = nullptr;
  std::vector<std::string> toasts, events;

  // Called by each test instead of from SetUp, because the unit has to be on disk before Start.
  // The unit's own param is 5 while the phone's messages use 2712, which lets the tests tell the
  // two apart.
  void StartWithVideo() {
    Unit(Channel::NONE, "rv", {{"adType", "initRewardVideo"}, {"showKey", "rv"}, {"adId", "r"}, {"param", 5}});
    ads = Start(Channel::NONE);
    bridge = ads->qelBridge.get();
    ASSERT_NE(bridge, nullptr);
    bridge->ShowToast.Subscribe([this](const std::string& m) { toasts.push_back(m); });
    // Makes one handler per event that records the event's label and the parameter, as in "banner
    // 2712".
    auto note = [this](const char* name) {
      return [this, name](const std::string& p) { events.push_back(std::string(name) + " " + p); };
    };
    bridge->NativeBannerCloseCallBack.Subscribe(note("banner"));
    bridge->NativePatchCloseCallBack.Subscribe(note("patch"));
    bridge->NativeInterstitialCloseCallBack.Subscribe(note("native"));
    bridge->InterstitialCloseCallBack.Subscribe(note("interstitial"));
    bridge->RewardFailCallBack.Subscribe(note("fail"));
    bridge->IsRewardAdAvaliable.Subscribe(note("ready"));
  }
};

TEST_F(BridgeTest, AWatchedVideoPaysOnceAndSwallowsTheCloseThatFollows) {
  StartWithVideo();
  int paid = 0;
  QelGlobal::StartAds().CallAds("rv", [&] { ++paid; });
  // Three frames let the request reach the phone's side; the callbacks below rely on it standing.
  Run(0.3);
  ASSERT_EQ(Count("showRewardVideo"), 1);
  EXPECT_TRUE(bridge->isRequestReward);
  Callback("onAdComplete", "40", "2712");
  EXPECT_EQ(paid, 1);
  EXPECT_FALSE(bridge->isRequestReward);
  // The first completion cleared isRequestReward, so the same message again finds nothing to pay.
  Callback("onAdComplete", "40", "2712");
  EXPECT_EQ(paid, 1) << "one video, one reward";
  // Code 60 normally raises the banner's close event, but the first close after a paid video is
  // taken as the video's own. The second one, with the same text, gets through as "banner 2712".
  Callback("onAdClose", "60", "2712");
  EXPECT_TRUE(events.empty()) << "the video's own close";
  Callback("onAdClose", "60", "2712");
  EXPECT_EQ(events, std::vector<std::string>{"banner 2712"});
}

// Each message misses the reward for a different reason: a close is not a completion, 30 is not
// the video's code, and 5 is not its parameter. The request is made first, so a missing request
// cannot be what holds the reward back.
TEST_F(BridgeTest, NoRewardWithoutACompletedVideo) {
  StartWithVideo();
  int paid = 0;
  QelGlobal::StartAds().CallAds("rv", [&] { ++paid; });
  Run(0.3);
  Callback("onAdClose", "40", "2712");  // closed before its end
  Callback("onAdComplete", "30", "2712");
  Callback("onAdComplete", "40", "5");  // not the slot it was asked under
  EXPECT_EQ(paid, 0);
}

// One device language and the toast it must lead to; `name` becomes the test's suffix, so it may
// hold only letters, digits and underscores.
struct LanguageCase {
  const char* name;
  const char* language;
  const char* toast;
};

class FailureToast : public BridgeTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(FailureToast, SpeaksTheDevicesLanguage) {
  StartWithVideo();
  // Replaces the language lookup so that the result does not depend on the machine running the
  // test. The lambda keeps its own copy of the string.
  bridge->systemLanguage = [l = std::string(GetParam().language)] { return l; };
  QelGlobal::StartAds().CallAds("rv", [] {});
  Run(0.3);
  Callback("onAdFailed", "40", "2712");
  EXPECT_EQ(toasts, std::vector<std::string>{GetParam().toast});
  EXPECT_EQ(events, std::vector<std::string>{"fail 2712"});
  EXPECT_TRUE(bridge->isRequestReward) << "a failure leaves the request standing";
}

// Both separators after "en" count as English, while "eng_x" shows that merely starting with those
// letters is not enough. The other languages here, German included, get the Chinese text.
INSTANTIATE_TEST_SUITE_P(Ads, FailureToast,
                         ::testing::Values(LanguageCase{"english", "en_US.UTF-8", "Advertisement request failed"},
                                           LanguageCase{"english_tag", "en-GB", "Advertisement request failed"},
                                           LanguageCase{"chinese", "zh_CN.UTF-8", "广告加载失败"},
                                           LanguageCase{"german", "de_DE", "广告加载失败"},
                                           LanguageCase{"not_english", "eng_x", "广告加载失败"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same message as in the language cases, but with no CallAds before it: without a standing
// request neither the toast nor the "fail" event appears.
TEST_F(BridgeTest, AFailureWithoutARequestSaysNothing) {
  StartWithVideo();
  Callback("onAdFailed", "40", "2712");
  EXPECT_TRUE(toasts.empty());
  EXPECT_TRUE(events.empty());
}

// A callback's method and code, with the full list of events it must raise; an empty list means
// that it must raise none.
struct CodeCase {
  const char* method;
  const char* type;
  std::vector<std::string> events;
};

class CallbackCode : public BridgeTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(CallbackCode, RaisesTheEventOfItsCode) {
  StartWithVideo();
  // The parameter 9 is arbitrary and must come back unchanged in the event.
  Callback(GetParam().method, GetParam().type, "9");
  EXPECT_EQ(events, GetParam().events);
}

// A failure raises the same event as a close for codes 60, 80, 61 and 30. No video is requested
// here, so the close with 60 is not swallowed as it is after a paid one. A failed 40 is left to
// the language cases, since its outcome depends on a standing request.
INSTANTIATE_TEST_SUITE_P(
    Ads, CallbackCode,
    ::testing::Values(CodeCase{"onAdClose", "60", {"banner 9"}}, CodeCase{"onAdClose", "80", {"patch 9"}},
                      CodeCase{"onAdClose", "61", {"native 9"}}, CodeCase{"onAdClose", "30", {"interstitial 9"}},
                      CodeCase{"onAdClose", "40", {}}, CodeCase{"onAdFailed", "60", {"banner 9"}},
                      CodeCase{"onAdFailed", "80", {"patch 9"}}, CodeCase{"onAdFailed", "61", {"native 9"}},
                      CodeCase{"onAdFailed", "30", {"interstitial 9"}}, CodeCase{"onAdFailed", "99", {}},
                      CodeCase{"onAdReady", "40", {"ready 9"}}, CodeCase{"onAdReady", "30", {}},
                      CodeCase{"onAdComplete", "60", {}}));

TEST_F(BridgeTest, AReadyVideoIsAvailableUnderItsKey) {
  StartWithVideo();
  EXPECT_FALSE(ads->IsRewardAdAvaliable("rv"));
  Callback("onAdReady", "40", "5");
  EXPECT_FALSE(ads->IsRewardAdAvaliable("rv")) << "a reward video is reported under 2712";
  Callback("onAdReady", "40", "2712");
  EXPECT_TRUE(ads->IsRewardAdAvaliable("rv"));
  EXPECT_FALSE(ads->IsRewardAdAvaliable("no such key"));
}

TEST_F(BridgeTest, MalformedMessagesAreRefusedWithOneLineAndChangeNothing) {
  StartWithVideo();
  QelGlobal::StartAds().CallAds("rv", [] {});
  Run(0.3);
  // Each text spoils one thing: the syntax, the outer object, the type of a field, a field's
  // presence, its length, its encoding, and finally there is no text at all. All go to
  // onAdComplete, where a well-formed 40 with 2712 would pay and clear the request.
  const std::vector<std::string> bad = {"not json",
                                        "[\"40\", \"2712\"]",
                                        "{\"type\": 40, \"param\": \"2712\"}",
                                        "{\"type\": \"40\"}",
                                        "{\"type\": \"40\", \"param\": \"" + std::string(100000, '7') + "\"}",
                                        "{\"type\": \"4\xff\", \"param\": \"2712\"}",
                                        ""};
  for (const std::string& text : bad) {
    // Cleared for each text, so the count below covers this message's frame alone; any other line
    // logged in that frame would fail the check as well.
    engine::Log::ClearLines();
    eng.messages().Post({QelBridge::kObjectName, "onAdComplete", text});
    eng.StepFrame(0.1f);
    EXPECT_EQ(engine::Log::Lines().size(), 1u) << text.substr(0, 40);
    EXPECT_TRUE(bridge->isRequestReward) << text.substr(0, 40);
  }
  EXPECT_TRUE(events.empty());
  // A payout or a stray registration would show up here as a changed count.
  EXPECT_EQ(ads->rewardCompleteDict.size(), 1u);
}

TEST_F(BridgeTest, MoreGamesOpensThePlatformsPage) {
  StartWithVideo();
  QelGlobal::MoreGame();
  auto jump = Of("jump");
  // Stops the test before the indexing below if no call was recorded.
  ASSERT_EQ(jump.size(), 1u);
  EXPECT_EQ(std::get<int32_t>(jump[0].args.at(0)), 3);
}

// The channel bridge: leaving the game, its toast, its results line.
class ChannelBridge : public AdsTest {};

TEST_F(ChannelBridge, LeavingAsksThePhoneOnceAndQuitsOnADesktop) {
  eng.SetPlatformSide(std::make_unique<ads_test::RecordingSide>(&calls));
  SDKManager::GetInstance()->Quit_Game();
  EXPECT_EQ(Count("onQuitGame"), 1);
  EXPECT_FALSE(eng.quitRequested()) << "the phone decides";

  // A second engine without a phone's side, created while the fixture's own is still alive. The
  // manager is fetched again and its quit must now reach this engine, which therefore has to be
  // constructed first.
  engine::Engine desktop;
  SDKManager::GetInstance()->Quit_Game();
  EXPECT_TRUE(desktop.quitRequested());
}

TEST_F(ChannelBridge, AFailureWith3001AsksForTheNotReadyToast) {
  eng.SetPlatformSide(std::make_unique<ads_test::RecordingSide>(&calls));
  SDKManager* sdk = SDKManager::GetInstance();
  // Another code asks for no toast, so the one counted further down comes from 3001 alone.
  sdk->onAdFailed("{\"code\": 1002}");
  EXPECT_EQ(Count("showToast"), 0);
  sdk->onAdFailed("{\"code\": 3001, \"msg\": \"no fill\"}");
  auto toast = Of("showToast");
  ASSERT_EQ(toast.size(), 1u);
  EXPECT_EQ(std::get<std::string>(toast[0].args.at(0)), "广告未准备好，请稍后再试");

  engine::Engine desktop;  // no activity: the request goes nowhere
  SDKManager::GetInstance()->onAdFailed("3001");
  // Still the one toast from before: the bare "3001" sent with the desktop engine in place did not
  // reach the recording side of the first.
  EXPECT_EQ(Count("showToast"), 1);
}

TEST_F(ChannelBridge, TheResultsLineAndTheCallbacksLines) {
  SDKManager* sdk = SDKManager::GetInstance();
  sdk->JieSuanAD();
  EXPECT_TRUE(engine::Log::HasLine("gameC  0"));
  // Set before the callback because the completion line prints the state's current value; the run
  // of spaces in the expected text is part of the match.
  sdk->videoState = "done";
  sdk->onAdComplete("x");
  EXPECT_TRUE(engine::Log::HasLine("RK_LOG--onAdComplete--obj:x       VIDEOSTATE:   done"));
  sdk->onAdShow("y");
  EXPECT_TRUE(engine::Log::HasLine("RK_LOG--onAdShow--obj:y"));
}

}  // namespace
