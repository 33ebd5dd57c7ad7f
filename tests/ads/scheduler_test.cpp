// The ad scheduler's rules over real ad-unit files: which requests of a key are shown, when, under
// which slot, and what the phone's side is asked to initialise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ads/ads_fixture.h"
#include "ads/qel_global.h"
#include "ads/qel_tools.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "support/log_lines.h"

using ads_test::AdsTest;
using nlohmann::json;
using test_support::Logged;

namespace {

// Builds a banner unit under key "k" and merges the rules over it. update() overwrites keys that
// are already there, so a rule may also replace the type, key or id; an empty object leaves the
// plain banner.
json Banner(json rules) {
  json unit = {{"adType", "initBanner"}, {"showKey", "k"}, {"adId", "banner-1"}};
  unit.update(rules);
  return unit;
}

// at() and std::get throw when an argument is absent or of another type, so a wrong call to the
// phone fails the test instead of being read as some other value.
int32_t IntAt(const ads_test::Recorded& r, size_t i) { return std::get<int32_t>(r.args.at(i)); }
std::string TextAt(const ads_test::Recorded& r, size_t i) { return std::get<std::string>(r.args.at(i)); }

// The seconds a cool-down log line says are left.
double SecondsLeftSaid() {
  // The text must stand at the very start of the line, and the number directly after it. atof
  // stops at the first character that is not part of a number, so anything behind the seconds is
  // ignored. The first matching line wins.
  const std::string prefix = "qel:::存在间隔剩余间隔";
  for (const auto& l : engine::Log::Lines())
    if (l.text.rfind(prefix, 0) == 0) return std::atof(l.text.c_str() + prefix.size());
  // No cool-down line was found; -1 lies far from any expected remainder, so the comparison in the
  // caller fails.
  return -1;
}

struct SequenceCase {
  const char* name;
  json rules;
  // Its length also sets how many requests are made.
  std::vector<int> shown;  // per request: 1 shown, 0 swallowed
};

class RequestSequence : public AdsTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(RequestSequence, ShowsTheRequestsItsRulesLetThrough) {
  const SequenceCase& c = GetParam();
  Unit(Channel::NONE, "k", Banner(c.rules));
  Start(Channel::NONE);
  std::vector<int> got;
  // Compares the count before and after each request rather than the total, so a swallowed request
  // shows up as a 0 at its own position. The 0.3 seconds let the request go through before it is
  // counted.
  for (size_t i = 0; i < c.shown.size(); ++i) {
    const int before = Count("showBanner");
    QelGlobal::StartAds().CallAds("k");
    Run(0.3);
    got.push_back(Count("showBanner") - before);
  }
  EXPECT_EQ(got, c.shown);
}

// With an interval of 2, a shown request is followed by two swallowed ones: 1, 0, 0, 1. The first
// lock swallows the opening request and that one counts towards the interval, so the pattern
// becomes 0, 0, 1 rather than 0, 0, 0, 1. With stopInterval the interval ends at the first ad
// shown: 0, 1, 1, 1. An interval of 0 swallows nothing.
INSTANTIATE_TEST_SUITE_P(
    Ads, RequestSequence,
    ::testing::Values(SequenceCase{"first_lock_and_interval_2",
                                   {{"isFirst", false}, {"isInterval", true}, {"interval", 2}},
                                   {0, 0, 1, 0, 0, 1}},
                      SequenceCase{"interval_0", {{"isInterval", true}, {"interval", 0}}, {1, 1, 1, 1}},
                      SequenceCase{
                          "interval_2_without_lock", {{"isInterval", true}, {"interval", 2}}, {1, 0, 0, 1, 0, 0, 1}},
                      SequenceCase{"interval_stopped_at_its_first_release",
                                   {{"isFirst", false}, {"isInterval", true}, {"interval", 1}, {"stopInterval", true}},
                                   {0, 1, 1, 1}},
                      SequenceCase{"first_lock_alone", {{"isFirst", false}}, {0, 1, 1}},
                      SequenceCase{"no_rules", json::object(), {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, TheFirstLockSaysWhatItDoesAndSetsThePool) {
  Unit(Channel::NONE, "k", Banner({{"isFirst", false}, {"isInterval", true}, {"interval", 2}}));
  QelAdManager* ads = Start(Channel::NONE);
  QelGlobal::StartAds().CallAds("k");
  Run(0.3);
  EXPECT_TRUE(Logged("qel:::lock for first"));
  // The pool values fit a count of requests still to be swallowed: the lock takes the first of two
  // and leaves 1, the second request uses that up, and the third is shown and sets the count back
  // to the interval, 2.
  EXPECT_EQ(ads->intervalPool.at("k"), 1);
  // Two requests without a frame between them still count as two: the first is swallowed and the
  // second is shown.
  QelGlobal::StartAds().CallAds("k");
  QelGlobal::StartAds().CallAds("k");
  Run(0.3);
  EXPECT_TRUE(Logged("qel:::unlock!!! , show advertisement."));
  EXPECT_EQ(ads->intervalPool.at("k"), 2);
}

struct CoolDownCase {
  const char* name;
  // When true, the cool-down ends with the first ad shown, so the later requests pass although the
  // 30 seconds are not over.
  bool stopCDTime;
  std::vector<int> shown;  // requests at t = 0, 10 and 30
};

class CoolDown : public AdsTest, public ::testing::WithParamInterface<CoolDownCase> {};

TEST_P(CoolDown, LetsOneRequestThroughPerPeriod) {
  const CoolDownCase& c = GetParam();
  Unit(Channel::NONE, "k", Banner({{"isCD", true}, {"CDTime", 30}, {"stopCDTime", c.stopCDTime}}));
  Start(Channel::NONE);
  std::vector<int> got;
  // The waits are relative to the previous request. With the 0.1 second frame after each one, the
  // requests fall at about 0, 10.1 and 30.7 seconds; the extra half second puts the third clearly
  // past the 30 second cool-down.
  for (double wait : {0.0, 10.0, 20.5}) {
    Run(wait);
    const int before = Count("showBanner");
    QelGlobal::StartAds().CallAds("k");
    // A single short frame is enough for the request to be counted and keeps the clock close to
    // the planned times.
    eng.StepFrame(0.1f);
    got.push_back(Count("showBanner") - before);
  }
  EXPECT_EQ(got, c.shown);
  // With the cool-down still on, the second request is refused at about 10.1 seconds, which leaves
  // 30 - 10.1 = 19.9 and stays within the tolerance of 0.3. In the other case nothing is refused,
  // so there is no such line to read.
  if (!c.stopCDTime) {
    // Said at t = 10: about twenty seconds left.
    EXPECT_NEAR(SecondsLeftSaid(), 20, 0.3);
  }
}

INSTANTIATE_TEST_SUITE_P(Ads, CoolDown,
                         ::testing::Values(CoolDownCase{"thirty_seconds", false, {1, 0, 1}},
                                           CoolDownCase{"switched_off_after_one", true, {1, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Cool-downs count real time, so a pause does not stretch them; a request's delay counts game time.
TEST_F(AdsTest, ACoolDownRunsUnderAPauseAndADelayWaitsForIt) {
  // The two units are kept on separate show methods, showBanner and showNativeBanner, so that the
  // two clocks can be counted apart.
  Unit(Channel::NONE, "cd",
       {{"adType", "initBanner"}, {"showKey", "cd"}, {"adId", "b1"}, {"isCD", true}, {"CDTime", 10}});
  Unit(Channel::NONE, "late",
       {{"adType", "initNativeBanner"}, {"showKey", "late"}, {"adId", "b2"}, {"isDealyTime", true}, {"delayTime", 5}});
  Start(Channel::NONE);
  QelGlobal::StartAds().CallAds("cd");
  eng.StepFrame(0.1f);
  ASSERT_EQ(Count("showBanner"), 1);
  // The scale drops to 0 after the first banner has started its cool-down and before the delayed
  // request is made, so the delay begins with no game time passing.
  eng.time().timeScale = 0;
  QelGlobal::StartAds().CallAds("late");
  Run(10.5);
  QelGlobal::StartAds().CallAds("cd");
  eng.StepFrame(0.1f);
  EXPECT_EQ(Count("showBanner"), 2) << "ten real seconds passed under the pause";
  EXPECT_EQ(Count("showNativeBanner"), 0) << "no game time passed";
  eng.time().timeScale = 1;
  // The delay is 5 game seconds. After this run 4.5 have passed and nothing may show; one more
  // second makes 5.5 and the banner must be there. Had the delay counted the 10.5 seconds of the
  // pause, it would already have shown.
  Run(4.5);
  EXPECT_EQ(Count("showNativeBanner"), 0);
  Run(1);
  EXPECT_EQ(Count("showNativeBanner"), 1);
}

TEST_F(AdsTest, APausingInterstitialHoldsTheGameUntilItClosesAndARefusedOneDoesNotPause) {
  Unit(Channel::NONE, "nat",
       {{"adType", "initInterstitialAd"},
        {"showKey", "nat"},
        {"adId", "i1"},
        {"param", 5},
        {"isPause", true},
        {"isCD", true},
        {"CDTime", 30}});
  QelAdManager* ads = Start(Channel::NONE);
  // A scale other than 1 tells restoring the earlier value apart from simply setting the scale to
  // 1 on close.
  eng.time().timeScale = 0.5f;
  int closed = 0;
  QelGlobal::StartAds().CallAds("nat", [&] { ++closed; });
  eng.StepFrame(0.1f);
  ASSERT_EQ(Count("showInterstitialAd"), 1);
  EXPECT_TRUE(ads->isPause);
  EXPECT_EQ(eng.time().timeScale, 0);
  eng.StepFrame(0.1f);
  // The close is reported for slot 2712, the one interstitials are shown under whatever the unit's
  // param says; here the param is 5.
  Callback("onAdClose", "30", "2712");
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ads->isPause);
  EXPECT_EQ(eng.time().timeScale, 0.5f);
  EXPECT_TRUE(Logged("qel:::game resum : timeScale = 0.5"));

  // Shown over the game's own pause, which the player ends while the ad is open: held at 0 until the
  // ad closes, then the game's new scale, not the pause's.
  Run(30.5);
  eng.time().timeScale = 0;
  QelGlobal::StartAds().CallAds("nat", [&] { ++closed; });
  eng.StepFrame(0.1f);
  ASSERT_EQ(Count("showInterstitialAd"), 2);
  // A scale written by the game while the ad is open does not take effect at once, but it is the
  // one to return to. Restoring the value seen when the ad opened would put back 0 and leave the
  // game stopped.
  eng.time().timeScale = 1;  // the game resumes
  eng.StepFrame(0.1f);
  EXPECT_EQ(eng.time().timeScale, 0) << "held while the ad is open";
  Callback("onAdClose", "30", "2712");
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(eng.time().timeScale, 1) << "the game is not left frozen";

  // Within the cool-down: refused, and the game goes on.
  QelGlobal::StartAds().CallAds("nat", [&] { ++closed; });
  Run(0.5);
  // A refused request opens no ad, so no close callback would come to lift a pause. The pause must
  // therefore not be set unless the ad is really shown.
  EXPECT_EQ(Count("showInterstitialAd"), 2);
  EXPECT_FALSE(ads->isPause);
  EXPECT_EQ(eng.time().timeScale, 1);
}

struct SlotCase {
  const char* name;
  const char* adType;
  const char* method;  // what the phone's side is asked
  int32_t slot;        // with which slot
};

class ShowSlot : public AdsTest, public ::testing::WithParamInterface<SlotCase> {};

// Each unit has a param of 5, so the slot that arrives tells where it came from: interstitials,
// interstitial videos and reward videos go out under 2712 and ignore the param, while the native
// kinds, the icon and the full video go out under the param itself.
TEST_P(ShowSlot, GoesToThePhoneUnderItsSlot) {
  const SlotCase& c = GetParam();
  Unit(Channel::NONE, "k", {{"adType", c.adType}, {"showKey", "k"}, {"adId", "u"}, {"param", 5}});
  Start(Channel::NONE);
  QelGlobal::StartAds().CallAds("k");
  Run(0.3);
  auto shown = Of(c.method);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(IntAt(shown[0], 0), c.slot);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, ShowSlot,
    ::testing::Values(SlotCase{"interstitial", "initInterstitialAd", "showInterstitialAd", 2712},
                      SlotCase{"interstitial_video", "initInterstitialVideoAd", "showInterstitialAd", 2712},
                      SlotCase{"reward_video", "initRewardVideo", "showRewardVideo", 2712},
                      SlotCase{"native_banner", "initNativeBanner", "showNativeBanner", 5},
                      SlotCase{"native_interstitial", "initNativeInterstitialAd", "showNativeInterstitialAd", 5},
                      SlotCase{"native_patch", "initNativePatch", "showNativePatch", 5},
                      SlotCase{"icon", "initIcon", "showSpecAd", 5},
                      SlotCase{"full_video", "initFullVideo", "showFullVideo", 5}),
    [](const auto& info) { return std::string(info.param.name); });

struct InitCase {
  const char* name;
  const char* adType;
  const char* style;
  // Part of the case because the id sent for the template kinds depends on the channel.
  Channel channel;
  const char* method;  // empty: not initialised
  const char* id;
};

class InitUnit : public AdsTest, public ::testing::WithParamInterface<InitCase> {};

// Starts one unit and checks the four arguments in order: the id as built for its kind, the
// openId, the param and the limit. The param and limit differ, so swapping them would be noticed.
TEST_P(InitUnit, AsksThePhoneWithTheUnitsId) {
  const InitCase& c = GetParam();
  Unit(c.channel, "k",
       {{"adType", c.adType},
        {"showKey", "k"},
        {"adId", "u"},
        {"openId", "acc"},
        {"param", 77},
        {"limit", 4},
        {"style", c.style}});
  Start(c.channel);
  std::vector<ads_test::Recorded> inits;
  // The phone's side may be asked other things during the start, so the calls are narrowed to the
  // methods whose name begins with "init".
  for (const auto& r : calls)
    if (r.method.rfind("init", 0) == 0) inits.push_back(r);
  // An empty method name means that the kind must cause no initialisation. The early return also
  // keeps the checks below from indexing an empty list.
  if (!*c.method) {
    EXPECT_TRUE(inits.empty());
    return;
  }
  ASSERT_EQ(inits.size(), 1u);
  EXPECT_EQ(inits[0].method, c.method);
  EXPECT_EQ(TextAt(inits[0], 0), c.id);
  EXPECT_EQ(TextAt(inits[0], 1), "acc");
  EXPECT_EQ(IntAt(inits[0], 2), 77);
  EXPECT_EQ(IntAt(inits[0], 3), 4);
}

// The id is prefixed by kind: a native banner with style 3 and id u becomes NativeBanner3_u, an
// interstitial video becomes video_u and a template becomes templet_u. On P_4399 the templates
// keep the bare id. Several kinds share a method, such as the interstitial video and the plain
// interstitial, so there the prefix is what tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Ads, InitUnit,
    ::testing::Values(
        InitCase{"banner", "initBanner", "", Channel::NONE, "initBanner", "u"},
        InitCase{"interstitial", "initInterstitialAd", "", Channel::VIVO, "initInterstitialAd", "u"},
        InitCase{"native_banner", "initNativeBanner", "3", Channel::NONE, "initNativeBanner", "NativeBanner3_u"},
        InitCase{"native_interstitial", "initNativeInterstitialAd", "2", Channel::OPPO, "initNativeInterstitialAd",
                 "NativeStyle2_u"},
        InitCase{"reward_video", "initRewardVideo", "", Channel::NONE, "initRewardVideo", "u"},
        InitCase{"native_patch", "initNativePatch", "1", Channel::NONE, "initNativePatch", "NativePatch1_u"},
        InitCase{"interstitial_template", "initNativeInterstitialTemplate", "", Channel::VIVO,
                 "initNativeInterstitialAd", "templet_u"},
        InitCase{"interstitial_template_4399", "initNativeInterstitialTemplate", "", Channel::P_4399,
                 "initNativeInterstitialAd", "u"},
        InitCase{"banner_template", "initNativeBannerTemplate", "", Channel::XIAOMI, "initNativeBanner", "templet_u"},
        InitCase{"banner_template_4399", "initNativeBannerTemplate", "", Channel::P_4399, "initNativeBanner", "u"},
        InitCase{"icon", "initIcon", "", Channel::NONE, "initSpecAd", "u"},
        InitCase{"full_video", "initFullVideo", "", Channel::NONE, "", ""},
        InitCase{"interstitial_video", "initInterstitialVideoAd", "", Channel::NONE, "initInterstitialAd", "video_u"}),
    [](const auto& info) { return std::string(info.param.name); });

// The second asset has the same kind and id as the first, so it is not initialised again and takes
// over the first one's param: b reads 11, not the 22 from its own file. Keeping 22 would make b
// ask for a slot that was not initialised.
TEST_F(AdsTest, TwoAssetsOfOneUnitShareItsSlot) {
  Unit(Channel::NONE, "a", {{"adType", "initRewardVideo"}, {"showKey", "a"}, {"adId", "same"}, {"param", 11}});
  Unit(Channel::NONE, "b", {{"adType", "initRewardVideo"}, {"showKey", "b"}, {"adId", "same"}, {"param", 22}});
  QelAdManager* ads = Start(Channel::NONE);
  EXPECT_EQ(Count("initRewardVideo"), 1);
  ASSERT_TRUE(ads->SearchAdParam("b"));
  EXPECT_EQ(ads->SearchAdParam("b")->param, 11);
}

// Sharing depends on the kind as well as the id. Here both are initialised and b keeps its own 22.
// The pool is keyed by the id alone, so its entry for "same" ends up holding the later kind.
TEST_F(AdsTest, AnotherKindOfTheSameUnitIsInitialisedAgain) {
  Unit(Channel::NONE, "a", {{"adType", "initRewardVideo"}, {"showKey", "a"}, {"adId", "same"}, {"param", 11}});
  Unit(Channel::NONE, "b", {{"adType", "initInterstitialAd"}, {"showKey", "b"}, {"adId", "same"}, {"param", 22}});
  QelAdManager* ads = Start(Channel::NONE);
  EXPECT_EQ(Count("initRewardVideo"), 1);
  EXPECT_EQ(Count("initInterstitialAd"), 1);
  EXPECT_EQ(ads->SearchAdParam("b")->param, 22);
  EXPECT_EQ(ads->adInitPool.at("same").adType, InitAdType::initInterstitialAd);
}

struct RefreshCase {
  const char* name;
  Channel channel;
  // Includes the show from the request itself. On VIVO that is one at the start and one each at
  // 30, 60 and 90 seconds, 4 in all; on NONE the refresh does not run and the count stays at 1.
  int shownIn100s;
};

class Refresh : public AdsTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(Refresh, ReRequestsTheKeyOnlyOnAChannel) {
  const RefreshCase& c = GetParam();
  Unit(c.channel, "ban",
       {{"adType", "initNativeBanner"},
        {"showKey", "ban"},
        {"closeKey", "ban_close"},
        {"adId", "nb"},
        {"isRefresh", true},
        {"refreshTime", 30}});
  Start(c.channel);
  QelGlobal::StartAds().CallAds("ban");
  Run(100, 0.25f);
  EXPECT_EQ(Count("showNativeBanner"), c.shownIn100s);
  // Closing the unit ends the re-requests.
  QelGlobal::StartAds().CallAds("ban_close");
  Run(0.5);
  EXPECT_EQ(Count("closeNativeBanner"), 1);
  const int before = Count("showNativeBanner");
  // Longer than two refresh periods of 30 seconds, so a refresh that survived the close would be
  // counted.
  Run(70, 0.25f);
  EXPECT_EQ(Count("showNativeBanner"), before);
}

INSTANTIATE_TEST_SUITE_P(Ads, Refresh,
                         ::testing::Values(RefreshCase{"none_never", Channel::NONE, 1},
                                           RefreshCase{"vivo_every_30_s", Channel::VIVO, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// No key is requested anywhere in this test: the banner comes up because the loaded scene's name
// equals the unit's sceneName, and it is shown again by the period in the settings.
TEST_F(AdsTest, AScenesBannerShowsWhenTheSceneLoadsAndRotates) {
  // An empty builder is enough, since the test needs the scene's name and not its content.
  engine::Scene::RegisterBuilder("ads test arena", [](engine::Scene&) {});
  Settings({{"isRefresh", true}, {"setBannerIntervalTime", 20}});
  Unit(Channel::VIVO, "ban",
       {{"adType", "initNativeBanner"},
        {"showKey", "ban"},
        {"adId", "nb"},
        {"isBannerRefreshForScene", true},
        {"sceneName", "ads test arena"}});
  QelAdManager* ads = Start(Channel::VIVO);
  EXPECT_EQ(Count("showNativeBanner"), 0);
  eng.scene().LoadSceneNow("ads test arena");
  // Checked with no frame in between, so the banner has to be asked for during the load itself.
  EXPECT_EQ(Count("showNativeBanner"), 1);
  EXPECT_EQ(ads->ShowBannerAble(), (std::pair<std::string, bool>{"ban", true}));
  Run(20.5);
  EXPECT_EQ(Count("showNativeBanner"), 2) << "the banner period";
  ads->SetShowBannerAble("ban", false);
  EXPECT_EQ(Count("closeNativeBanner"), 1);
  // Two full periods of 20 seconds pass without a new show, so clearing the wish stops the
  // rotation as well as closing the current banner.
  Run(40.5);
  EXPECT_EQ(Count("showNativeBanner"), 2) << "no wish, no banner";
}

// Three files are bad in different ways: broken JSON, an unknown adType, and an interval given as
// text instead of a number. The other two load, which makes adParam 2: "good", whose extra kind
// key does no harm, and "noid", which is kept but not initialised because it has no id.
TEST_F(AdsTest, BadAssetsAreSkippedOneLineEachAndTheOthersLoad) {
  UnitText(Channel::VIVO, "broken", "{\"adType\": \"initBanner\", ");
  Unit(Channel::VIVO, "kind", {{"adType", "initNothing"}, {"showKey", "x"}, {"adId", "x"}});
  Unit(Channel::VIVO, "type", {{"adType", "initBanner"}, {"showKey", "y"}, {"adId", "y"}, {"interval", "2"}});
  Unit(Channel::VIVO, "good", {{"kind", "VIVOData"}, {"adType", "initBanner"}, {"showKey", "z"}, {"adId", "z"}});
  Unit(Channel::VIVO, "noid", {{"adType", "initBanner"}, {"showKey", "w"}});
  QelAdManager* ads = Start(Channel::VIVO);
  int errors = 0;
  for (const auto& l : engine::Log::Lines())
    if (l.level == engine::LogLevel::Error) ++errors;
  // Counted before the unknown key is requested below. The line about the missing id is not at
  // error level, or the count would be 4.
  EXPECT_EQ(errors, 3);
  for (const char* file : {"broken", "kind", "type"})
    EXPECT_TRUE(engine::Log::Contains(std::string("ads/init/VIVO/") + file + ".json skipped")) << file;
  EXPECT_EQ(ads->adParam.size(), 2u);
  EXPECT_EQ(Count("initBanner"), 1);
  EXPECT_TRUE(Logged("qel:::error adid is null"));
  QelGlobal::StartAds().CallAds("nothing here");
  Run(0.3);
  EXPECT_TRUE(Logged("qel:::error!!!!! the key is null"));
  EXPECT_EQ(QelGlobal::GetChannel(), Channel::VIVO);
}

TEST_F(AdsTest, BadSettingsGiveOneLineAndTheDefaults) {
  // Four ways to be wrong: a value of the wrong type, text that is not JSON, a period of 0, and
  // valid JSON that is not an object.
  for (const char* text : {"{\"isLog\": \"yes\"}", "not json", "{\"setBannerIntervalTime\": 0}", "[]"}) {
    SCOPED_TRACE(text);
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before LoadSettings reads the file.
    std::ofstream(root / "ads" / "settings.json") << text;
    engine::Log::ClearLines();
    const QelAdEditor read = QelInit::LoadSettings();
    int errors = 0;
    for (const auto& l : engine::Log::Lines()) errors += l.level == engine::LogLevel::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(engine::Log::Contains("ads/settings.json"));
    // Compared with a freshly made QelAdEditor instead of literal values, so the test still holds
    // when a default changes. A bad field must not leave the settings half read.
    EXPECT_EQ(read.channel, QelAdEditor{}.channel);
    EXPECT_EQ(read.isLog, QelAdEditor{}.isLog);
    EXPECT_EQ(read.setBannerIntervalTime, QelAdEditor{}.setBannerIntervalTime);
  }
  std::filesystem::remove(root / "ads" / "settings.json");
  Unit(Channel::NONE, "k", Banner(json::object()));
  QelAdManager* ads = Start(Channel::NONE);
  EXPECT_TRUE(engine::Log::Contains("ads/settings.json is missing"));
  EXPECT_EQ(ads->adParam.size(), 1u) << "the units load all the same";
}

TEST_F(AdsTest, ToastsWaitForTheUIHost) {
  // Built by hand instead of through Start, because the state between adding the component and
  // calling Setup is what matters: a toast given then waits in msgArr, and Setup makes the host
  // and empties the list.
  engine::GameObject* obj = eng.scene().CreateObject(QelAdManager::kObjectName);
  auto* ads = obj->AddComponent<QelAdManager>();
  ads->ShowToast("early");
  EXPECT_EQ(ads->msgArr, std::vector<std::string>{"early"}) << "no host yet";
  ads->Setup(QelAdEditor{});
  EXPECT_NE(QelTools::Instance(), nullptr);
  EXPECT_TRUE(ads->msgArr.empty()) << "shown once the host was made";
  ads->ShowToast("later");
  EXPECT_TRUE(ads->msgArr.empty());
}

TEST_F(AdsTest, NothingThatCoversTheScreenOpensInAFight) {
  Unit(Channel::NONE, "nat", {{"adType", "initInterstitialAd"}, {"showKey", "nat"}, {"adId", "i"}, {"isPause", true}});
  Unit(Channel::NONE, "rv", {{"adType", "initRewardVideo"}, {"showKey", "rv"}, {"adId", "r"}});
  Unit(Channel::NONE, "ban", {{"adType", "initBanner"}, {"showKey", "ban"}, {"adId", "b"}});
  QelAdManager* ads = Start(Channel::NONE);
  bool fight = true;
  // The lambda captures fight by reference, so changing the variable later changes the answer
  // without setting the test again.
  ads->fightTest = [&] { return fight; };
  int rewarded = 0;
  // The refused requests stand before the banner in the chain, which shows that a refusal does not
  // stop the ones after it.
  QelGlobal::StartAds().CallAds("nat").CallAds("rv", [&] { ++rewarded; }).CallAds("ban");
  Run(0.3);
  EXPECT_EQ(Count("showInterstitialAd") + Count("showRewardVideo"), 0);
  EXPECT_EQ(Count("showBanner"), 1);
  EXPECT_FALSE(ads->isPause);
  fight = false;
  QelGlobal::StartAds().CallAds("nat").CallAds("rv", [&] { ++rewarded; });
  Run(0.3);
  // Exactly one of each: the requests refused during the fight were dropped. Had they been kept
  // until it ended, they would have come on top of these.
  EXPECT_EQ(Count("showInterstitialAd"), 1);
  EXPECT_EQ(Count("showRewardVideo"), 1);
}

}  // namespace
