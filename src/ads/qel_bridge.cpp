/*
 * Turns the scheduler's ad operations into named calls on the phone's side, and the phone's JSON
 * messages back into events. Outgoing calls go through Send, apart from OnQuitGame. Incoming ones
 * go from OnMessage to one of four handlers, which parse the text with Read and raise an event
 * chosen by the type code. Reward videos carry state between calls: ShowRewardVideo sets
 * isRequestReward, which onAdFailed needs before it reports a failure, and onAdComplete clears it
 * and sets isComplete, so that the next "60" close is dropped.
 */
#include "ads/qel_bridge.h"

#include <cctype>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "ads/qel_test_ads.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace {
// A slot is a decimal int32 and a code a few digits: anything much longer is not from the SDK.
constexpr size_t kMaxMember = 64;
constexpr size_t kMaxMessage = 4096;

// Null both when no engine runs and when the engine has no platform side; callers treat the two
// cases alike.
engine::PlatformSide* Side() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->platformSide() : nullptr;
}

// The order is the usual locale precedence: LC_ALL beats LC_MESSAGES, which beats LANG. A variable
// that is set but empty counts as unset and the search goes on.
std::string EnvironmentLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return "";
}
}  // namespace

// The first check that fails decides the error text; `error` may be null. The wording continues a
// sentence, since Read puts it after "the message".
std::optional<CallBackInfo> CallBackInfo::Parse(std::string_view text, std::string* error) {
  auto fail = [&](const char* what) -> std::optional<CallBackInfo> {
    if (error) *error = what;
    return std::nullopt;
  };
  // Tested before parsing, so an oversized message costs no parse work.
  if (text.size() > kMaxMessage) return fail("is too long");
  // With false as the third argument, malformed text gives a discarded value instead of an
  // exception.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return fail("is not JSON");
  if (!j.is_object()) return fail("is not a JSON object");
  auto type = j.find("type"), param = j.find("param");
  if (type == j.end() || !type->is_string()) return fail("has no text member type");
  if (param == j.end() || !param->is_string()) return fail("has no text member param");
  CallBackInfo info{type->get<std::string>(), param->get<std::string>()};
  // Sizes are in bytes: a member of 64 passes, one of 65 refuses the whole message.
  if (info.type.size() > kMaxMember || info.param.size() > kMaxMember) return fail("has a member too long");
  return info;
}

bool QelBridge::SystemIsEnglish() const {
  std::string tag = systemLanguage ? systemLanguage() : EnvironmentLanguage();
  // The plain C locale of a desktop speaks English.
  if (tag.empty() || tag == "C" || tag == "POSIX" || tag.rfind("C.", 0) == 0) return true;
  // The language must be exactly two letters: "en", "en-US" and "EN_gb" pass, while "enm" fails
  // because a third letter means another language code. The casts matter because tolower and
  // isalpha are undefined for negative char values.
  return tag.size() >= 2 && std::tolower(static_cast<unsigned char>(tag[0])) == 'e' &&
         std::tolower(static_cast<unsigned char>(tag[1])) == 'n' &&
         (tag.size() == 2 || !std::isalpha(static_cast<unsigned char>(tag[2])));
}

// The phone's side addresses its callbacks by object name, so the name is set here and the object
// must outlive scene changes; otherwise later callbacks would find no receiver.
void QelBridge::OnCreate() {
  gameObject()->name = kObjectName;
  isLoad = true;
  scene().DontDestroyOnLoad(gameObject());
}

// Without the phone's side, the desktop's stand-in panel takes the call if there is one.
void QelBridge::Send(const char* method, const std::vector<engine::PlatformArg>& args) {
  // The phone's side comes first and the panel is asked only without one, so a call never goes to
  // both. With neither, the call is dropped silently.
  if (engine::PlatformSide* side = Side())
    side->Call(method, args);
  else if (QelTestAds* panel = QelTestAds::Instance())
    panel->Call(method, args);
}
// The arguments are positional, so the receiver relies on this order: ad id, open id, slot, limit.
void QelBridge::Init4(const char* method, const std::string& adId, const std::string& openId, int32_t param,
                      int32_t limit) {
  Send(method, {adId, openId, param, limit});
}
void QelBridge::Call1(const char* method, int32_t param) { Send(method, {param}); }

void QelBridge::InitBanner(const std::string& a, const std::string& o, int32_t p, int32_t l) {
  Init4("initBanner", a, o, p, l);
}
void QelBridge::InitInterstitialAd(const std::string& a, const std::string& o, int32_t p, int32_t l) {
  Init4("initInterstitialAd", a, o, p, l);
}
void QelBridge::InitNativeBanner(const std::string& a, const std::string& o, int32_t p, int32_t l) {
  Init4("initNativeBanner", a, o, p, l);
}
void QelBridge::InitNativeInterstitialAd(const std::string& a, const std::string& o, int32_t p, int32_t l) {
  Init4("initNativeInterstitialAd", a, o, p, l);
}
void QelBridge::InitRewardVideo(const std::string& a, const std::string& o, int32_t p, int32_t l) {
  Init4("initRewardVideo", a, o, p, l);
}
void QelBridge::InitNativePatch(const std::string& a, const std::string& o, int32_t p, int32_t l) {
  Init4("initNativePatch", a, o, p, l);
}
void QelBridge::InitSpecAd(const std::string& a, const std::string& o, int32_t p, int32_t l) {
  Init4("initSpecAd", a, o, p, l);
}
void QelBridge::InitFullVideo(const std::string& a, const std::string& o, int32_t p, int32_t l) {
  Init4("initFullVideo", a, o, p, l);
}
void QelBridge::ShowBanner(int32_t param) { Call1("showBanner", param); }
void QelBridge::CloseBanner(int32_t param) { Call1("closeBanner", param); }
void QelBridge::ShowNativeBanner(int32_t param) { Call1("showNativeBanner", param); }
void QelBridge::CloseNativeBanner(int32_t param) { Call1("closeNativeBanner", param); }
// The phone's side reports every interstitial under one slot.
void QelBridge::ShowInterstitialAd(int32_t) { Call1("showInterstitialAd", kShowSlot); }
void QelBridge::ShowNativeInterstitialAd(int32_t param) { Call1("showNativeInterstitialAd", param); }
void QelBridge::CloseNativeInterstitialAd(int32_t param) { Call1("closeNativeInterstitialAd", param); }
void QelBridge::ShowNativePatch(int32_t param) { Call1("showNativePatch", param); }
void QelBridge::CloseNativePatch(int32_t param) { Call1("closeNativePatch", param); }
void QelBridge::ShowSpecAd(int32_t param) { Call1("showSpecAd", param); }
void QelBridge::ShowFullVideo(int32_t param) { Call1("showFullVideo", param); }
// The flag is raised before the call goes out, so a failure reported while the call is still
// running already counts as one the player asked for.
void QelBridge::ShowRewardVideo(int32_t) {
  isRequestReward = true;
  Call1("showRewardVideo", kShowSlot);
}
void QelBridge::MoreGame() { Call1("jump", 3); }
void QelBridge::OnQuitGame() {
  if (engine::PlatformSide* side = Side()) side->Call("onQuitGame", {});
}

// `method` serves only to name the handler in the warning. The log gets the reason and the size of
// a refused message, not its text.
std::optional<CallBackInfo> QelBridge::Read(const char* method, const std::string& text) {
  std::string why;
  std::optional<CallBackInfo> info = CallBackInfo::Parse(text, &why);
  if (!info)
    engine::Log::Warning(std::string(kObjectName) + ": " + method + " refused: the message " + why + " (" +
                         std::to_string(text.size()) + " bytes)");
  return info;
}

// The slot is passed on as the text received. Both callers ignore the result, so a message with an
// unknown code simply raises nothing.
bool QelBridge::RaiseClose(const CallBackInfo& info) {
  if (info.type == "60") {
    NativeBannerCloseCallBack(info.param);
  } else if (info.type == "80") {
    NativePatchCloseCallBack(info.param);
  } else if (info.type == "61") {
    NativeInterstitialCloseCallBack(info.param);
  } else if (info.type == "30") {
    InterstitialCloseCallBack(info.param);
  } else {
    return false;
  }
  return true;
}

void QelBridge::onAdReady(const std::string& text) {
  auto info = Read("onAdReady", text);
  if (info && info->type == "40") IsRewardAdAvaliable(info->param);
}

// The swallowing works once: after a completed video the first "60" is dropped and clears
// isComplete, and a second "60" raises the native banner's close again. Other codes pass through
// and leave the flag as it is.
void QelBridge::onAdClose(const std::string& text) {
  auto info = Read("onAdClose", text);
  if (!info) return;
  // A finished reward video closes as a banner would: that close is the video's, not a banner's.
  if (info->type == "60" && isComplete) {
    isComplete = false;
    return;
  }
  RaiseClose(*info);
}

// For code "40" the toast and the fail event come only while a reward video is asked for, so a
// failure nobody waits for stays silent. A failure with any other known code raises the same event
// as a close, so listeners cannot tell the two apart.
void QelBridge::onAdFailed(const std::string& text) {
  auto info = Read("onAdFailed", text);
  if (!info) return;
  if (info->type == "40") {
    if (isRequestReward) {
      ShowToast(SystemIsEnglish() ? kFailToastEnglish : kFailToastOther);
      RewardFailCallBack(info->param);
    } else {
      isRequestReward = false;
    }
    return;
  }
  RaiseClose(*info);
}

void QelBridge::onAdComplete(const std::string& text) {
  auto info = Read("onAdComplete", text);
  if (!info || info->type != "40") return;
  // Both flags change before the event is raised, so a listener that asks for another reward video
  // at once keeps the isRequestReward it has just set.
  isComplete = true;
  isRequestReward = false;
  RewardCompleteCallBack(info->param);
}

// Methods are matched by exact name, and other messages are ignored.
void QelBridge::OnMessage(const std::string& method, const std::string& text) {
  if (method == "onAdReady")
    onAdReady(text);
  else if (method == "onAdClose")
    onAdClose(text);
  else if (method == "onAdFailed")
    onAdFailed(text);
  else if (method == "onAdComplete")
    onAdComplete(text);
}
