/*
 * Plays the phone's ad side with placeholder pictures on a canvas of its own. OnCreate builds the
 * ads hidden; Call maps a bridge method name to a Show or Close method, and the close buttons lead
 * to the same Close methods. Answers go back through Answer, which posts a message to the bridge
 * object with the number the ad was shown with. The reward video also holds the game's time scale
 * at 0 from ShowRewardVideo to CloseRewardVideo, while OnFrame counts it down in real time.
 */
#include "ads/qel_test_ads.h"

#include <cmath>
#include <optional>

#include "ads/qel_bridge.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/ui/add_widget.h"
#include "engine/ui/ui.h"

namespace {
using engine::Color;
using engine::GameObject;
using engine::UIButton;
using engine::UILabel;
using engine::UISprite;

// A missing argument or one of another type reads as 0, so calls that carry no number can go
// through the same path as those that do.
int32_t IntArg(const std::vector<engine::PlatformArg>& args, size_t i) {
  if (i < args.size())
    if (const int32_t* v = std::get_if<int32_t>(&args[i])) return *v;
  return 0;
}

// Sizes the caption from the picture: the 150-high banner gets a label 960 x 120 with font 60 (150
// * 0.4), while a 1080-high video stops at the cap of 72. Depth 10 for the picture and 11 for the
// caption leave 12 for what must lie on top. The object is returned inactive and appears only
// through ShowPicture.
UISprite* Placeholder(engine::Scene& s, const char* name, GameObject* parent, float w, float h, engine::Vec2 anchor,
                      const char* caption) {
  auto* pic = engine::AddWidget<UISprite>(s, name, parent, w, h, {0, 0}, anchor);
  pic->spriteName = "panel";
  pic->depth = 10;
  auto* label = engine::AddWidget<UILabel>(s, "caption", pic->gameObject(), w - 40, std::min(h - 20, 120.0f), {0, 0});
  label->fontSize = static_cast<int>(std::min(h * 0.4f, 72.0f));
  label->depth = 11;
  label->text = caption;
  pic->gameObject()->SetActive(false);
  return pic;
}

// Sits at the parent's (1, 1) corner, 20 units inward on both axes, at depth 12 so that it draws
// over the picture and its caption. The caller subscribes the action to the returned button.
UIButton* CloseButton(engine::Scene& s, GameObject* parent) {
  auto* x = engine::AddWidget<UISprite>(s, "Close", parent, 90, 90, {-20, -20}, {1, 1});
  x->spriteName = "close";
  x->depth = 12;
  x->color = Color::FromBytes(240, 240, 240);
  return x->gameObject()->AddComponent<UIButton>();
}
}  // namespace

// Searches the running engine's scene by name on each call instead of keeping a static pointer, so
// there is nothing to go stale when the object is destroyed.
QelTestAds* QelTestAds::Instance() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  GameObject* o = e->scene().Find(kObjectName);
  return o ? o->GetComponent<QelTestAds>() : nullptr;
}

QelTestAds* QelTestAds::Create(engine::Scene& scene) {
  if (QelTestAds* there = Instance()) return there;
  GameObject* o = scene.CreateObject(kObjectName);
  auto* root = o->AddComponent<engine::UIRoot>();
  root->sortingOrder = 90;  // over every screen of the game, under the SDK's own toasts and panels
  o->AddComponent<engine::UICamera>()->depth = 100;  // its pointer events first too
  return o->AddComponent<QelTestAds>();
}

// The newcomer gives way, not the panel already there, so ads on show and their state survive. It
// returns before anything is built, which leaves its ad refs null; the Show and Close methods test
// for that.
void QelTestAds::OnCreate() {
  // Only one panel remains.
  for (QelTestAds* other : scene().FindObjectsOfType<QelTestAds>(true))
    if (other != this) {
      scene().Destroy(gameObject());
      return;
    }
  scene().DontDestroyOnLoad(gameObject());
  // These four colours serve until the layout file supplies at least one usable picture.
  ads = {Color::FromBytes(230, 120, 60), Color::FromBytes(70, 150, 230), Color::FromBytes(110, 190, 90),
         Color::FromBytes(200, 90, 200)};
  // Without its layout file the stand-in keeps its own look.
  std::optional<nlohmann::json> layout;
  if (engine::Resources::Exists(kLayout)) layout = engine::Resources::LoadJson(kLayout);
  if (layout && layout->is_object()) {
    if (auto v = layout->find("videoSeconds"); v != layout->end() && v->is_number()) {
      const double sec = v->get<double>();
      // Infinity and NaN are refused along with values out of range. 0 is allowed and means the
      // reward is earned as soon as the video opens.
      if (std::isfinite(sec) && sec >= 0 && sec <= 120)
        videoSeconds = static_cast<float>(sec);
      else
        engine::Log::Error(std::string(kLayout) + ": videoSeconds is outside 0 to 120; 5 kept");
    }
    if (auto v = layout->find("pictures"); v != layout->end() && v->is_array() && !v->empty()) {
      // Gathered apart so that a list with no usable entry leaves the default colours alone.
      // Entries that are not three integers are skipped, and each channel keeps its low 8 bits, so
      // 300 becomes 44.
      std::vector<Color> pictures;
      for (const auto& c : *v)
        if (c.is_array() && c.size() == 3 && c[0].is_number_integer() && c[1].is_number_integer() &&
            c[2].is_number_integer())
          pictures.push_back(Color::FromBytes(static_cast<uint8_t>(c[0].get<int>() & 255),
                                              static_cast<uint8_t>(c[1].get<int>() & 255),
                                              static_cast<uint8_t>(c[2].get<int>() & 255)));
      if (!pictures.empty()) ads = std::move(pictures);
    }
  }
  engine::Scene& s = scene();
  GameObject* me = gameObject();
  nativeBanner = Placeholder(s, "nativeBanner", me, 1000, 150, {0.5f, 0}, "AD  banner")->gameObject();
  nativePatch = Placeholder(s, "nativePatch", me, 520, 300, {1, 0.5f}, "AD  patch")->gameObject();
  // Made with an empty caption because the visible one belongs to the inner panel, which would
  // cover it.
  UISprite* ni = Placeholder(s, "nativeInterstitial", me, 1100, 700, {0.5f, 0.5f}, "");
  ni->boxCollider = true;  // what covers the screen takes the pointer
  // ShowNativeInterstitial looks this child up as "Panel" to colour it; under another name the
  // outer picture would be coloured instead.
  auto* niPanel = engine::AddWidget<UISprite>(s, "Panel", ni->gameObject(), 1000, 560, {0, -30});
  niPanel->spriteName = "panel";
  niPanel->depth = 11;
  auto* niCaption = engine::AddWidget<UILabel>(s, "caption", niPanel->gameObject(), 900, 120, {0, 0});
  niCaption->fontSize = 64;
  niCaption->depth = 12;
  niCaption->text = "AD  native interstitial";
  // The button handlers capture this Ref by value and test it, so a click that comes after the
  // component is gone does nothing.
  engine::Ref<QelTestAds> self(this);
  CloseButton(s, ni->gameObject())->onClick.Subscribe([self] {
    if (self) self->CloseNativeInterstitial();
  });
  nativeInterstitial = ni->gameObject();
  UISprite* full = Placeholder(s, "fullVideo", me, 1920, 1080, {0.5f, 0.5f}, "AD  full-screen video");
  full->boxCollider = true;  // what covers the screen takes the pointer
  CloseButton(s, full->gameObject())->onClick.Subscribe([self] {
    if (self) self->CloseFullVideo();
  });
  fullVideo = full->gameObject();
  UISprite* inter = Placeholder(s, "interstitial", me, 1200, 760, {0.5f, 0.5f}, "AD  interstitial");
  inter->boxCollider = true;  // what covers the screen takes the pointer
  CloseButton(s, inter->gameObject())->onClick.Subscribe([self] {
    if (self) self->CloseInterstitial();
  });
  interstitial = inter->gameObject();
  UISprite* video = Placeholder(s, "rewardVideo", me, 1920, 1080, {0.5f, 0.5f}, "AD  reward video");
  video->boxCollider = true;  // what covers the screen takes the pointer
  auto* count = engine::AddWidget<UILabel>(s, "count", video->gameObject(), 600, 100, {40, -30}, {0, 1});
  count->fontSize = 56;
  count->alignment = engine::HAlign::Left;
  count->depth = 12;
  // Kept because ShowCount rewrites this text each frame while the video is open.
  videoCount = count;
  CloseButton(s, video->gameObject())->onClick.Subscribe([self] {
    if (self) self->CloseRewardVideo();
  });
  rewardVideo = video->gameObject();
}

// Draws from the first four pictures at most, so further ones in the layout are not shown. An
// empty list gives white; without that test n - 1 would wrap round to a huge index. The generator
// starts from a fixed seed, so runs repeat the same sequence.
engine::Color QelTestAds::PickPicture() {
  const size_t n = std::min<size_t>(ads.size(), 4);
  if (n == 0) return Color::White();
  return ads[std::uniform_int_distribution<size_t>(0, n - 1)(pick_)];
}

// The ad is switched off while its colour changes and then on again, so showing one that is
// already open restarts it with a new pick. If the named child is not found, the object itself is
// coloured.
void QelTestAds::ShowPicture(GameObject* obj, const char* pictureChild) {
  if (!obj) return;
  obj->SetActive(false);
  GameObject* target = obj;
  if (pictureChild)
    if (engine::Transform* child = obj->transform().Find(pictureChild)) target = child->gameObject();
  if (auto* pic = target->GetComponent<UISprite>()) pic->color = PickPicture();
  obj->SetActive(true);
}

// On a landscape screen the banner's anchor, pivot and size are set anew at each showing, undoing
// whatever changed them; on a portrait or square one they stay as they are.
void QelTestAds::ShowNativeBanner() {
  if (!nativeBanner) return;
  nativeBanner->SetActive(false);
  if (auto* root = GetComponent<engine::UIRoot>(); root && root->screenSize.x > root->screenSize.y)
    if (auto* w = nativeBanner->GetComponent<UISprite>()) {
      w->SetAnchor({0.5f, 0});
      w->pivot = {0.5f, 0};
      w->width = 1000;
      w->height = 150;
    }
  ShowPicture(nativeBanner.get(), nullptr);
}
void QelTestAds::ShowFullVideo() { ShowPicture(fullVideo.get(), nullptr); }
void QelTestAds::ShowNativePatch() { ShowPicture(nativePatch.get(), nullptr); }
void QelTestAds::ShowNativeInterstitial(int32_t param) {
  // Remembered because the close answer must carry the number this showing was asked with. A
  // second call before the close replaces it.
  nowNativeInterstitialParam = param;
  ShowPicture(nativeInterstitial.get(), "Panel");
}
void QelTestAds::CloseNativeBanner() {
  if (nativeBanner) nativeBanner->SetActive(false);
}
void QelTestAds::CloseNativePatch() {
  if (nativePatch) nativePatch->SetActive(false);
}
void QelTestAds::CloseFullVideo() {
  if (fullVideo) fullVideo->SetActive(false);
}
// The activeSelf test makes one showing give one close answer, whether the button or a bridge call
// closes it; closing an ad that is not open sends nothing.
void QelTestAds::CloseNativeInterstitial() {
  if (!nativeInterstitial || !nativeInterstitial->activeSelf()) return;
  nativeInterstitial->SetActive(false);
  Answer("onAdClose", "61", nowNativeInterstitialParam);
}
void QelTestAds::ShowInterstitial(int32_t param) {
  interstitialParam_ = param;
  ShowPicture(interstitial.get(), nullptr);
}
void QelTestAds::CloseInterstitial() {
  if (!interstitial || !interstitial->activeSelf()) return;
  interstitial->SetActive(false);
  Answer("onAdClose", "30", interstitialParam_);
}

void QelTestAds::PlayVideo() { engine::Log::Info("播放"); }

bool QelTestAds::rewardVideoOpen() const { return rewardVideo && rewardVideo->activeSelf(); }

// A call while a video is open is dropped. Let through, it would save the held time scale of 0 as
// the one to restore, leaving the game frozen after the close, and would restart the countdown.
void QelTestAds::ShowRewardVideo(int32_t param) {
  if (rewardVideoOpen()) return;
  PlayVideo();
  videoParam_ = param;
  videoLeft_ = videoSeconds;
  engine::Time& clock = engine::Time::Current();
  scaleBeforeVideo_ = clock.timeScale;
  holding_ = true;
  clock.timeScale = 0;
  ShowPicture(rewardVideo.get(), nullptr);
  ShowCount();
}

// The player sees what closing now would give.
void QelTestAds::ShowCount() {
  if (!videoCount) return;
  // Rounds up, so 4.2 s left reads "reward in 5 s" and the last fraction still reads 1. "reward
  // earned" appears at exactly 0, the same limit CloseRewardVideo pays by.
  videoCount->text = videoLeft_ > 0 ? "reward in " + std::to_string(static_cast<int>(std::ceil(videoLeft_))) + " s"
                                    : "reward earned";
}

// Hides the video and gives the time scale back before answering, so the game is running again
// when it handles the messages. With 2 s left the only answer is onAdClose "40"; at 0 it is
// onAdComplete "40" followed by onAdClose "60", in that order.
void QelTestAds::CloseRewardVideo() {
  if (!rewardVideoOpen()) return;
  rewardVideo->SetActive(false);
  if (holding_) {
    holding_ = false;
    engine::Time::Current().timeScale = scaleBeforeVideo_;
  }
  // Watched to the end: the reward, then the close that follows a completed video.
  if (videoLeft_ <= 0) {
    Answer("onAdComplete", "40", videoParam_);
    Answer("onAdClose", "60", videoParam_);
  } else {
    Answer("onAdClose", "40", videoParam_);
  }
}

// Does nothing unless the video is open. If the game sets its scale to 1 meanwhile, that 1 is
// saved for the close and the clock is put back to 0.
void QelTestAds::OnFrame() {
  if (!rewardVideoOpen()) return;
  engine::Time& clock = engine::Time::Current();
  // What the game set meanwhile is the scale it gets back.
  if (holding_ && clock.timeScale != 0) {
    scaleBeforeVideo_ = clock.timeScale;
    clock.timeScale = 0;
  }
  // Needs unscaled time, since the video itself holds the scale at 0. The floor keeps the last
  // step from going negative: 0.01 s left less a 0.016 s frame gives 0.
  if (videoLeft_ > 0) videoLeft_ = std::max(0.0f, videoLeft_ - clock.unscaledDeltaTime());
  ShowCount();
}

// Posts to the engine's message queue under the bridge's object name. The number travels as text:
// type "40" with param 3 becomes {"param":"3","type":"40"}. Without a running engine the answer is
// dropped.
void QelTestAds::Answer(const char* method, const char* type, int32_t param) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  nlohmann::json info = {{"type", type}, {"param", std::to_string(param)}};
  e->messages().Post({QelBridge::kObjectName, method, info.dump()});
}

// Several names share one ad: both banner calls show the same banner, and showSpecAd opens the
// full video. Only the first argument is ever used, and a name not listed here is ignored without
// a message.
void QelTestAds::Call(const std::string& method, const std::vector<engine::PlatformArg>& args) {
  const int32_t first = IntArg(args, 0);
  if (method == "initRewardVideo") {
    // A stand-in video is always at hand.
    Answer("onAdReady", "40", QelBridge::kShowSlot);
  } else if (method == "showBanner" || method == "showNativeBanner") {
    ShowNativeBanner();
  } else if (method == "closeBanner" || method == "closeNativeBanner") {
    CloseNativeBanner();
  } else if (method == "showNativePatch") {
    ShowNativePatch();
  } else if (method == "closeNativePatch") {
    CloseNativePatch();
  } else if (method == "showNativeInterstitialAd") {
    ShowNativeInterstitial(first);
  } else if (method == "closeNativeInterstitialAd") {
    CloseNativeInterstitial();
  } else if (method == "showInterstitialAd") {
    ShowInterstitial(first);
  } else if (method == "showRewardVideo") {
    ShowRewardVideo(first);
  } else if (method == "showFullVideo" || method == "showSpecAd") {
    ShowFullVideo();
  }
}

void QelTestAds::OnMessage(const std::string& method, const std::string& text) {
  if (method == "CloseNativeBanner") CloseNativeBanner();
}
