/*
 * Turns request keys into ad calls on QelBridge and holds back requests that a unit's rules
 * forbid. Setup wires the bridge's callbacks and builds showAdList from the channel's JSON assets.
 * A request made through ShowAD then passes ShowAdData, which applies the first-time and interval
 * locks, a delay routine, and RequestAd, which applies the fight, cooldown and pause rules. State
 * that changes between requests lives in the per-key records of adParamPool and in the timer pools
 * that OnFrame runs down. Close and reward events find their callbacks by slot number.
 */
#include "ads/qel_ad_manager.h"

#include <charconv>
#include <filesystem>

#include "ads/qel_bridge.h"
#include "ads/qel_test_ads.h"
#include "ads/qel_tools.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace {
bool IsInterstitialKind(ShowAdType t) {
  return t == ShowAdType::showInterstitialAd || t == ShowAdType::showInterstitialVideoAd ||
         t == ShowAdType::showNativeInterstitialAd || t == ShowAdType::showNativeInterstitialTemplate;
}

// Kinds that cover the screen: never opened in the middle of a fight.
bool CoversScreen(ShowAdType t) {
  return IsInterstitialKind(t) || t == ShowAdType::showRewardVideo || t == ShowAdType::showFullVideo ||
         t == ShowAdType::showSplashAd;
}

// A slot in decimal, as the callbacks carry it; nullopt for anything else.
std::optional<int32_t> Slot(const std::string& param) {
  int32_t v = 0;
  const char* end = param.data() + param.size();
  auto [ptr, ec] = std::from_chars(param.data(), end, v);
  // The whole text must be one number in range: "12" gives 12, while "12a", " 12", "" and
  // "3000000000" give nullopt.
  if (ec != std::errc() || ptr != end || param.empty()) return std::nullopt;
  return v;
}

bool OnAndroid() {
  engine::Engine* e = engine::Engine::Current();
  return e && e->platformSide();
}

std::string Seconds(float s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", s);
  return buf;
}
}  // namespace

// Looked up by object name on each call, so the result is null before the engine runs or while the
// scene holds no such object. Callers must test it.
QelAdManager* QelAdManager::Instance() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::GameObject* o = e->scene().Find(kObjectName);
  return o ? o->GetComponent<QelAdManager>() : nullptr;
}

void QelAdManager::ShowLog(const std::string& msg) const {
  if (isLog) engine::Log::Info("qel:::" + msg);
}

// The order matters: the settings come first because InitAdParam reads channel and ShowLog reads
// isLog, and the bridge is wired before any ad is initialised, so that an early ready report is
// not lost. isLoad is set last, which is what switches ShowAD from answering at once to applying
// the rules.
void QelAdManager::Setup(const QelAdEditor& editor) {
  adEditor = editor;
  const QelAdEditor copy = adEditor;
  channel = copy.channel;
  isRefresh = copy.isRefresh;
  setBannerIntervalTime = copy.setBannerIntervalTime;
  isTest = copy.isTest;
  testAds = copy.testAds;
  isLog = copy.isLog;
  scene().DontDestroyOnLoad(gameObject());

  // The bridge: the phone's callbacks reach it by its object's name.
  engine::GameObject* bridgeObj = scene().CreateObject(QelBridge::kObjectName);
  QelBridge* bridge = bridgeObj->AddComponent<QelBridge>();
  qelBridge = bridge;
  bridge->ShowToast.Subscribe([this](const std::string& m) { ShowToast(m); }, this);

  // The SDK's UI host, then the toasts said before it was there.
  if (!QelTools::Instance()) {
    engine::GameObject* tools = scene().CreateObject("QelTools");
    tools->AddComponent<QelTools>();
    scene().DontDestroyOnLoad(tools);
    qelToolsObj = tools;
  } else {
    qelToolsObj = QelTools::Instance()->gameObject();
  }
  // ShowToast puts a message back into msgArr while there is no UI host, so the loop walks a
  // separate list rather than one that may grow under it.
  std::vector<std::string> waiting = std::move(msgArr);
  msgArr.clear();
  for (const std::string& m : waiting) ShowToast(m);

  bridge->RewardCompleteCallBack.Subscribe([this](const std::string& p) { RewardVideo(p); }, this);
  bridge->RewardFailCallBack.Subscribe([this](const std::string& p) { RewardFailVideo(p); }, this);
  bridge->NativeInterstitialCloseCallBack.Subscribe([this](const std::string& p) { NativeInterstitialClose(p); }, this);
  bridge->NativeBannerCloseCallBack.Subscribe([this](const std::string& p) { NativeBannerClose(p); }, this);
  bridge->NativePatchCloseCallBack.Subscribe([this](const std::string& p) { NativePatchClose(p); }, this);
  bridge->InterstitialCloseCallBack.Subscribe([this](const std::string& p) { InterstitialClose(p); }, this);
  bridge->IsRewardAdAvaliable.Subscribe([this](const std::string& p) { RewardIsReady(p); }, this);

  InitAdParam();
  loadedToken_ = scene().sceneLoaded.Subscribe([this](const std::string& name) { OnSceneLoaded(name); }, this);
  isLoad = true;
}

// The subscription holds a bare this, so it must end with the object.
void QelAdManager::OnDestroyed() { scene().sceneLoaded.UnsubscribeOwner(this); }

// Works in two passes: first it reads the assets into adParam, then it initialises their ads and
// makes the show and close records. One bad file is logged and skipped, and the others still load.
void QelAdManager::InitAdParam() {
  const std::string name = QelType::ChannelName(channel);
  ShowLog("current channel:" + name);
  const std::string folder = kAdFolder + name;
  std::vector<std::string> files;
  // A channel without a folder has no ad units; that is no broken install.
  std::error_code ec;
  // With ec passed, a missing folder or a file system error yields false instead of an exception.
  if (std::filesystem::is_directory(engine::Resources::Root() / folder, ec))
    files = engine::Resources::List(folder);
  else
    ShowLog("no ad units for " + name);
  for (const std::string& file : files) {
    // The length test comes first because size() - 5 would wrap around for a shorter name.
    if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) continue;
    std::optional<std::string> text = engine::Resources::LoadText(file);
    if (!text) continue;  // said by the resources
    std::string why;
    std::optional<AdData> ad;
    // The false argument turns off exceptions; broken text comes back as a discarded value, tested
    // below.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded())
      why = "is not valid JSON";
    else
      ad = AdData::Parse(j, file, channel, &why);
    if (!ad) {
      engine::Log::Error("ad unit " + file + " skipped: " + why);
      continue;
    }
    adParam.push_back(std::move(*ad));
  }
  for (AdData& asset : adParam) {
    // A unit without an ad id gets no records either, so its keys stay unknown to ShowAdData.
    if (!asset.hasAdId) {
      ShowLog("error adid is null");
      continue;
    }
    // The slot must be settled before CreateQelShowAD copies it into the records. If two banner
    // assets name the same ad id with param 7 and then 9, the ad is initialised once and both
    // assets use slot 7. With different ad types, the second is initialised as well and takes over
    // the pool entry.
    auto it = adInitPool.find(asset.adId);
    if (it == adInitPool.end()) {
      InitAd(asset.adType, asset.adId, asset.openId, asset.param, asset.limit, asset.style);
    } else if (it->second.adType == asset.adType) {
      // Two assets of one unit share its slot.
      asset.param = it->second.param;
    } else {
      InitAd(asset.adType, asset.adId, asset.openId, asset.param, asset.limit, asset.style);
    }
    if (!asset.closeKey.empty()) CreateQelShowAD(asset, 0);
    if (!asset.showKey.empty()) CreateQelShowAD(asset, 1);
  }
}

void QelAdManager::InitAd(InitAdType adType, const std::string& adId, const std::string& openId, int32_t param,
                          int32_t limit, const std::string& style) {
  // Recorded before the bridge test, so that repeated ad ids are recognised even without a bridge.
  adInitPool[adId] = Ads{param, adType};
  QelBridge* b = qelBridge.get();
  if (!b) return;
  // Template ads carry their kind as a "templet_" prefix on the id, except on this channel, which
  // takes the bare id.
  const bool plain = channel == Channel::P_4399;
  switch (adType) {
    case InitAdType::initBanner: b->InitBanner(adId, openId, param, limit); break;
    case InitAdType::initInterstitialAd: b->InitInterstitialAd(adId, openId, param, limit); break;
    case InitAdType::initNativeBanner:
      // The kind and style travel inside the id: style "2" with ad id "a1" becomes
      // "NativeBanner2_a1".
      b->InitNativeBanner("NativeBanner" + style + "_" + adId, openId, param, limit);
      break;
    case InitAdType::initNativeInterstitialAd:
      b->InitNativeInterstitialAd("NativeStyle" + style + "_" + adId, openId, param, limit);
      break;
    case InitAdType::initRewardVideo: b->InitRewardVideo(adId, openId, param, limit); break;
    case InitAdType::initNativePatch:
      b->InitNativePatch("NativePatch" + style + "_" + adId, openId, param, limit);
      break;
    case InitAdType::initNativeInterstitialTemplate:
      b->InitNativeInterstitialAd(plain ? adId : "templet_" + adId, openId, param, limit);
      break;
    case InitAdType::initNativeBannerTemplate:
      b->InitNativeBanner(plain ? adId : "templet_" + adId, openId, param, limit);
      break;
    case InitAdType::initIcon: b->InitSpecAd(adId, openId, param, limit); break;
    case InitAdType::initFullVideo: break;  // shown without being initialised
    case InitAdType::initInterstitialVideoAd: b->InitInterstitialAd("video_" + adId, openId, param, limit); break;
  }
}

// Makes one record from an asset: type 1 gives the show record under showKey, any other value the
// close record under closeKey. An asset with both keys therefore yields two records that share a
// slot.
void QelAdManager::CreateQelShowAD(const AdData& ad, int type) {
  QelShowAD r;
  r.isClose = type != 1;
  r.key = type == 1 ? ad.showKey : ad.closeKey;
  r.showAdType = GetTyep(ad.adType, type);
  r.isFirst = ad.isFirst;
  r.isInterval = ad.isInterval;
  r.interval = ad.interval;
  r.stopInterval = ad.stopInterval;
  r.param = ad.param;
  r.isPause = ad.isPause;
  r.isCD = ad.isCD;
  r.CDTime = ad.CDTime;
  r.stopCDTime = ad.stopCDTime;
  r.isDealyTime = ad.isDealyTime;
  r.delayTime = ad.delayTime;
  r.isRefresh = ad.isRefresh;
  r.refreshTime = ad.refreshTime;
  r.isRemoveKey = ad.isRemoveKey;
  r.removeKey = ad.removeKey;
  r.isBannerRefreshForScene = ad.isBannerRefreshForScene;
  r.sceneName = ad.sceneName;
  if (!r.isClose && r.isBannerRefreshForScene) sceneBanners.push_back(r);
  // Closing the unit ends the periodic re-showing of its show key.
  if (r.isClose && ad.isRefresh) {
    // This replaces the asset's own removeKey in the close record; the show record keeps it.
    r.isRemoveKey = true;
    r.removeKey = ad.showKey;
  }
  showAdList.push_back(std::move(r));
}

// The first record with the key wins, in the order the assets were loaded. The result is separate
// from showAdList, so changing it leaves the list as loaded.
std::optional<QelShowAD> QelAdManager::SearchAdParam(const std::string& key) const {
  for (const QelShowAD& r : showAdList)
    if (r.key == key) return GetQelShowAd(r);
  return std::nullopt;
}

void QelAdManager::ShowAD(const std::string& key, Callback callBack, Callback failCallBack) {
  // Before start-up there are no rules to apply: the requester gets its callback at once.
  if (!isLoad) {
    if (callBack) callBack();
    return;
  }
  ShowAdData(key, std::move(callBack));
}

// Applies the rules that count requests. The record is copied into adParamPool on the first
// request for its key, and later requests use that copy, because isFirst and isInterval change as
// the rules run. A request held back here drops its callback without running it.
void QelAdManager::ShowAdData(const std::string& key, Callback callBack) {
  auto stored = adParamPool.find(key);
  if (stored == adParamPool.end()) {
    std::optional<QelShowAD> found = SearchAdParam(key);
    if (!found) {
      ShowLog("error!!!!! the key is null");
      return;
    }
    found->key = key;
    stored = adParamPool.emplace(key, std::move(*found)).first;
  }
  QelShowAD& r = stored->second;
  // Close requests skip the counting rules; only their delay applies.
  if (r.isClose) {
    StartDelayedRequest(key, r, std::move(callBack));
    return;
  }
  // The refresh clock starts even if this request is held back below, and a clock already running
  // is not restarted by further requests.
  if (r.isRefresh && !adRefreshPool.count(key)) adRefreshPool[key] = static_cast<float>(r.refreshTime);
  // A record with isFirst false swallows its first request, then counts as past it. That request
  // also uses up one step of the interval: with interval 3 the count starts at 2, so two more are
  // held and the fourth shows.
  if (!r.isFirst) {
    ShowLog("lock for first");
    r.isFirst = true;
    if (r.isInterval) {
      ShowLog("lock!!! , number of intervals - 1.");
      if (!intervalPool.count(key)) intervalPool[key] = r.interval - 1;
    }
    if (r.isCD) {
      ShowLog("lock!!!，open timekeeper");
      // The cooldown starts at the swallowed request, so the next one may still be refused by
      // RequestAd.
      CDTimePool[key] = static_cast<float>(r.CDTime);
    }
    return;
  }
  // Without a stored count the request goes through at once. With interval 2, request 1 shows and
  // stores 2, requests 2 and 3 bring the count to 1 and 0, and request 4 shows and stores 2 again.
  if (r.isInterval) {
    auto it = intervalPool.find(key);
    if (it != intervalPool.end() && it->second != 0) {
      ShowLog("lock!!! , number of intervals - 1.");
      --it->second;
      return;
    }
    if (it != intervalPool.end()) {
      ShowLog("unlock!!! , show advertisement.");
      // The rule is dropped only after a count has run out, so with stopInterval the ad is spaced
      // once and later requests pass freely.
      if (r.stopInterval) r.isInterval = false;
    }
    StartDelayedRequest(key, r, std::move(callBack));
    intervalPool[key] = r.interval;
    return;
  }
  StartDelayedRequest(key, r, std::move(callBack));
}

void QelAdManager::StartDelayedRequest(const std::string& key, const QelShowAD& r, Callback callBack) {
  const double delay = r.isDealyTime ? r.delayTime : 0;
  StartRoutine(coroRequest(key, std::move(callBack), delay));
}

// The key and callback are taken by value because they must outlive the caller while the routine
// waits. The record is looked up again after the wait instead of being held by reference across
// it.
engine::Routine QelAdManager::coroRequest(std::string key, Callback callBack, double delay) {
  co_await engine::Wait(delay);
  auto it = adParamPool.find(key);
  RequestAd(it == adParamPool.end() ? nullptr : &it->second, it == adParamPool.end() ? 0 : it->second.param,
            std::move(callBack));
}

// The last gate before the bridge. Its checks run after the delay, so they see the fight and
// cooldown as they are when the ad would open. The record is changed in place: for a keyed request
// that is the one in adParamPool, for the rotation it is bannerParam.
void QelAdManager::RequestAd(QelShowAD* adShow, int32_t param, Callback callBack) {
  if (!adShow) {
    ShowLog("error !!!!!! request losed");
    return;
  }
  QelShowAD& r = *adShow;
  Callback resume;
  if (!r.isClose) {
    // fightTest is optional; when it is unset, no request is refused for a fight. A refusal comes
    // before the cooldown starts, so it costs the unit nothing.
    if (CoversScreen(r.showAdType) && fightTest && fightTest()) {
      ShowLog("a fight is on: " + r.key + " not shown");
      return;
    }
    if (r.isCD) {
      auto it = CDTimePool.find(r.key);
      if (it != CDTimePool.end() && it->second > 0) {
        ShowLog("存在间隔剩余间隔" + Seconds(it->second) + "秒");
        return;
      }
      ShowLog("无间隔 ，弹出 ，开始计时");
      // The cooldown counts from this request, not from the ad's close. With CDTime 30, requests
      // are refused until OnFrame has taken off 30 real seconds.
      CDTimePool[r.key] = static_cast<float>(r.CDTime);
      if (r.stopCDTime) r.isCD = false;
    }
    if (r.isPause && IsInterstitialKind(r.showAdType)) {
      engine::Time& clock = engine::Time::Current();
      // A second pausing ad over the first keeps the scale the first saw.
      if (!isPause) scaleBeforePause_ = clock.timeScale;
      isPause = true;
      clock.timeScale = 0;
      ShowLog("game pause");
      // The resume runs when the close is reported, by which time the manager may be gone; hence
      // the Ref and the test inside.
      engine::Ref<QelAdManager> self(this);
      resume = [self] {
        if (!self) return;
        self->isPause = false;
        const float scale = self->scaleBeforePause_;
        engine::Time::Current().timeScale = scale;
        self->ShowLog("game resum : timeScale = " + Seconds(scale));
      };
    }
  }
  // Reached only by a request that passed the checks, so a refused ad leaves the other key's
  // refresh running.
  if (r.isRemoveKey) adRefreshPool.erase(r.removeKey);
  QelBridge* b = qelBridge.get();
  if (!b) return;
  switch (r.showAdType) {
    case ShowAdType::showBanner: b->ShowBanner(param); break;
    case ShowAdType::closeBanner: b->CloseBanner(param); break;
    case ShowAdType::showNativeBanner:
    case ShowAdType::showNativeBannerTemplate: b->ShowNativeBanner(param); break;
    case ShowAdType::closeNativeBanner:
    case ShowAdType::closeNativeBannerTemplate: b->CloseNativeBanner(param); break;
    case ShowAdType::showInterstitialAd:
    case ShowAdType::showInterstitialVideoAd:
      // The bridge shows every interstitial under one slot, so that is the slot its close reports.
      interstitialCloseDict[QelBridge::kShowSlot] = std::move(callBack);
      interstitialClosePauseDict[QelBridge::kShowSlot] = std::move(resume);
      b->ShowInterstitialAd(param);
      break;
    case ShowAdType::showRewardVideo: ShowRewardVideo(QelBridge::kShowSlot, std::move(callBack)); break;
    case ShowAdType::showNativeInterstitialAd:
    case ShowAdType::showNativeInterstitialTemplate:
      // Native interstitials close under their own slot, so several can wait at once. Both
      // callbacks are stored before the show call, so a close reported during it would still find
      // them.
      nativeInterstitialCloseDict[param] = std::move(callBack);
      nativeInterstitialClosePauseDict[param] = std::move(resume);
      b->ShowNativeInterstitialAd(param);
      break;
    case ShowAdType::showNativePatch: b->ShowNativePatch(param); break;
    case ShowAdType::closeNativePatch: b->CloseNativePatch(param); break;
    case ShowAdType::showIcon: b->ShowSpecAd(param); break;
    case ShowAdType::showFullVideo: b->ShowFullVideo(param); break;
    case ShowAdType::showSplashAd: break;
  }
}

void QelAdManager::ShowRewardVideo(int32_t param, Callback callBack) {
  if (QelBridge* b = qelBridge.get()) b->ShowRewardVideo(param);
  rewardCompleteDict[param] = std::move(callBack);
}

// True only after the bridge has reported the slot ready; an unknown key or a slot never reported
// gives false. It reads the records without adding one to adParamPool, so asking does not count as
// a request.
bool QelAdManager::IsRewardAdAvaliable(const std::string& key) const {
  auto stored = adParamPool.find(key);
  std::optional<QelShowAD> r = stored != adParamPool.end() ? std::optional(stored->second) : SearchAdParam(key);
  if (!r) return false;
  // Reward videos are shown, and so reported ready, under the one slot.
  const int32_t slot = r->showAdType == ShowAdType::showRewardVideo ? QelBridge::kShowSlot : r->param;
  auto it = rewardReadyDict.find(slot);
  return it != rewardReadyDict.end() && it->second;
}

// Switches the rotating banner. It calls RequestAd directly, so the first-time, interval and delay
// rules do not apply, but a cooldown does. Turning it off closes the banner but keeps bannerParam;
// the stored flag is what stops OnFrame from requesting it again.
void QelAdManager::SetShowBannerAble(const std::string& key, bool on) {
  showBannerAble_ = {key, on};
  if (!isRefresh || !SearchAdParam(key)) return;
  if (on) {
    // Restarting the timer gives the new banner a full interval before the rotation asks again.
    timer = 0;
    if (bannerParam) CloseBannerRecord(*bannerParam);
    bannerParam = SearchAdParam(key);
    RequestAd(&*bannerParam, bannerParam->param, nullptr);
  } else if (bannerParam) {
    CloseBannerRecord(*bannerParam);
  }
}

// Only the Android side goes through the bridge; elsewhere the test panel, if there is one, is
// told by message.
void QelAdManager::CloseBannerRecord(const QelShowAD& r) {
  if (OnAndroid()) {
    QelBridge* b = qelBridge.get();
    if (!b) return;
    if (r.showAdType == ShowAdType::showNativeBanner)
      b->CloseNativeBanner(r.param);
    else
      b->CloseBanner(r.param);
  } else if (QelTestAds* panel = QelTestAds::Instance()) {
    panel->gameObject()->SendMessage("CloseNativeBanner", "");
  }
}

void QelAdManager::OnSceneLoaded(const std::string& sceneName) {
  if (!isRefresh) return;
  // If several banners name this scene, each closes the one before it, and the last in the list
  // stays.
  const std::vector<QelShowAD> banners = sceneBanners;
  for (const QelShowAD& r : banners)
    if (r.sceneName == sceneName) SetShowBannerAble(r.key, true);
}

void QelAdManager::ShowToast(const std::string& msg) {
  if (QelTools* tools = QelTools::Instance())
    tools->ShowToast(msg, kToastFontSize);
  else
    msgArr.push_back(msg);
}

void QelAdManager::ShowMoreGame() {
  if (QelBridge* b = qelBridge.get()) b->MoreGame();
}

// Runs the callback waiting under a slot, at most once. The result is true only if there was
// something to run: bad text, an unknown slot and an empty stored callback all give false, though
// the empty entry is still removed.
bool QelAdManager::RunAndRemove(std::map<int32_t, Callback>& dict, const std::string& param) {
  std::optional<int32_t> slot = Slot(param);
  if (!slot) return false;
  auto it = dict.find(*slot);
  if (it == dict.end()) return false;
  // Taken out and erased before it runs, so a callback that requests another ad can store a new
  // entry under the same slot without losing it.
  Callback cb = std::move(it->second);
  dict.erase(it);
  if (cb) cb();
  return static_cast<bool>(cb);
}

void QelAdManager::RewardVideo(const std::string& param) { RunAndRemove(rewardCompleteDict, param); }

void QelAdManager::RewardFailVideo(const std::string& param) {
  std::optional<int32_t> slot = Slot(param);
  if (!slot) return;
  if (RunAndRemove(rewardFailDict, param)) rewardReadyDict[*slot] = false;
}

void QelAdManager::RewardIsReady(const std::string& param) {
  if (std::optional<int32_t> slot = Slot(param)) rewardReadyDict[*slot] = true;
}

void QelAdManager::InterstitialClose(const std::string& param) {
  // The requester's callback runs first, while the game is still paused; the resume then restores
  // the saved time scale.
  RunAndRemove(interstitialCloseDict, param);
  RunAndRemove(interstitialClosePauseDict, param);
}

void QelAdManager::NativeInterstitialClose(const std::string& param) {
  RunAndRemove(nativeInterstitialCloseDict, param);
  RunAndRemove(nativeInterstitialClosePauseDict, param);
}

void QelAdManager::NativeBannerClose(const std::string&) {}
void QelAdManager::NativePatchClose(const std::string&) {}

void QelAdManager::OnFrame() {
  engine::Time& clock = engine::Time::Current();
  // Unscaled time keeps cooldowns, refreshes and the rotation running while an ad holds the time
  // scale at 0.
  const float real = clock.unscaledDeltaTime();
  // Stops at 0, which RequestAd reads as ready.
  for (auto& [key, left] : CDTimePool) left = left - real <= 0 ? 0 : left - real;
  // Held at 0 while the ad is open; what the game set meanwhile (a resume from its pause) is the scale
  // it gets back when the ad closes.
  if (isPause && clock.timeScale != 0) {
    scaleBeforePause_ = clock.timeScale;
    clock.timeScale = 0;
  }
  // Due keys are gathered first because a request can erase entries from adRefreshPool, which must
  // not happen during the walk over it.
  std::vector<std::string> due;
  for (auto& [key, left] : adRefreshPool) {
    left -= real;
    if (left > 0) continue;
    auto r = adParamPool.find(key);
    // The clock restarts from the full refreshTime, so any overshoot is dropped: at -0.02 with
    // refreshTime 30 it becomes 30, not 29.98.
    left = r != adParamPool.end() ? static_cast<float>(r->second.refreshTime) : 0;
    due.push_back(key);
  }
  if (channel != Channel::NONE)
    for (const std::string& key : due) ShowAdData(key, nullptr);
  const engine::Input& input = engine::Input::Current();
  if (input.GetKeyDown(engine::Key::Backspace) || input.GetKeyDown(engine::Key::Escape))
    if (QelBridge* b = qelBridge.get()) b->OnQuitGame();
  timer += real;
  if (isRefresh && timer >= setBannerIntervalTime) {
    // Restarted even when no banner is on, so the time without one does not build up.
    timer = 0;
    if (showBannerAble_.second && bannerParam) RequestAd(&*bannerParam, bannerParam->param, nullptr);
  }
}
