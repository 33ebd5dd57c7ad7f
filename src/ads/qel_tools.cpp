/*
 * Runs the SDK's overlay host: it keeps a single host object alive, fits its canvas to the screen
 * and puts toasts and panels on it. Create instantiates the host's template; OnCreate then either
 * withdraws in favour of an active host or takes the name that Instance searches for, fills in
 * missing parts and fits the canvas. A toast is a new object at each call, while a panel is made
 * once and shown again from its Ref.
 */
#include "ads/qel_tools.h"

#include <algorithm>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"

namespace {
constexpr const char* kName = "QelTools";
}

QelTools* QelTools::Instance() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::GameObject* o = e->scene().Find(kName);
  return o ? o->GetComponent<QelTools>() : nullptr;
}

// A host that withdrew in OnCreate is inactive by now though not yet removed, so activeSelf tells
// it from a live one and the caller gets the earlier host instead.
QelTools* QelTools::Create(engine::Scene& scene) {
  auto t = engine::Template::Load(kTemplate);
  engine::GameObject* o = t ? t->Instantiate(scene, {}, engine::Quat::Identity()) : nullptr;
  QelTools* made = o ? o->GetComponent<QelTools>() : nullptr;
  // A second host has already removed itself: the first one stays the host.
  return made && o->activeSelf() ? made : Instance();
}

// Examples: 1280 gives -0.5, clamped to 0; 1920 gives 0; 2400 gives 1 - 0.8 = 0.2; 3840 gives 0.5.
// A screen with no positive side returns 0 before the division.
float QelTools::CanvasMatch(engine::Vec2 screen) {
  const float longSide = std::max(screen.x, screen.y);
  if (!(longSide > 0)) return 0;
  return std::clamp(1.0f - 1920.0f / longSide, 0.0f, 1.0f);
}

void QelTools::OnCreate() {
  engine::GameObject* self = gameObject();
  for (QelTools* other : self->scene().FindObjectsOfType<QelTools>(true))
    if (other != this && other->gameObject()->name == kName && other->gameObject()->activeSelf()) {
      self->SetActive(false);  // gone from this frame on, removed at its end
      self->scene().Destroy(self);
      return;
    }
  // Instance finds the host by this name, and later hosts compare against it to decide whether to
  // withdraw, so it is set whatever the object was called.
  self->name = kName;
  CompleteFromTemplate();
  FitCanvas();
  self->scene().DontDestroyOnLoad(self);
}

// A host made in code, as a bare component, takes its canvas and its templates from the host's asset.
void QelTools::CompleteFromTemplate() {
  engine::GameObject* self = gameObject();
  // An object that already has a UIRoot keeps its canvas settings as they are.
  if (!self->GetComponent<engine::UIRoot>()) {
    self->AddComponent<engine::UIRoot>()->sortingOrder = kSortingOrder;
    self->AddComponent<engine::UICamera>()->depth = kSortingOrder;
  }
  if (privacyPolicy.valid() && AgeAppropriateTips.valid() && Toast.valid()) return;
  auto t = engine::Template::Load(kTemplate);
  if (!t || !t->data().contains("components") || !t->data()["components"].is_array()) return;
  for (const nlohmann::json& c : t->data()["components"]) {
    if (!c.is_object() || c.value("type", "") != "QelTools") continue;
    // Fills only slots that are still invalid, so a template set beforehand wins over the asset's.
    // The key is tested before c[key] because indexing a const JSON object by a missing key is
    // undefined.
    auto load = [&](const char* key, engine::Template& slot) {
      if (slot.valid() || !c.contains(key) || !c[key].is_string()) return;
      if (auto found = engine::Template::Load(c[key].get<std::string>())) slot = std::move(*found);
    };
    load("privacyPolicy", privacyPolicy);
    load("ageAppropriateTips", AgeAppropriateTips);
    load("toast", Toast);
  }
}

// The screen may change under a window; the match follows it.
void QelTools::OnFrame() { FitCanvas(); }

void QelTools::FitCanvas() {
  auto* root = gameObject()->GetComponent<engine::UIRoot>();
  // fittedTo_ starts at (-1, -1), so the first call fits the canvas; after that the match is
  // recomputed only when the screen size changes, which keeps the call cheap enough for every
  // frame.
  if (!root || root->screenSize == fittedTo_) return;
  fittedTo_ = root->screenSize;
  root->matchWidthOrHeight = CanvasMatch(root->screenSize);
}

// The message is logged first, so it leaves a trace even when there is no toast template. Nothing
// here keeps the new toast or removes it.
void QelTools::ShowToast(const std::string& msg, int fontSize) {
  engine::Log::Info("toast: " + msg);
  if (!Toast.valid()) return;
  engine::GameObject* toast = Toast.Instantiate(gameObject()->scene(), {}, engine::Quat::Identity(),
                                                &gameObject()->transform());
  auto* label = toast ? toast->GetComponentInChildren<engine::UILabel>(true) : nullptr;
  if (!label) {
    engine::Log::Warning("ads: the toast template has no text widget");
    return;
  }
  label->text = msg;
  label->fontSize = fontSize;
  label->lineSpacing = static_cast<float>(fontSize);
}

// `instance` is the caller's own Ref, filled on first use; a panel that was hidden is switched on
// again, and one that was destroyed is made anew. Returns null when the template is invalid or
// gives no object.
engine::GameObject* QelTools::ShowPanel(const engine::Template& from, engine::Ref<engine::GameObject>& instance) {
  if (!instance) {
    if (!from.valid()) return nullptr;
    instance = from.Instantiate(gameObject()->scene(), {}, engine::Quat::Identity(), &gameObject()->transform());
    if (!instance) return nullptr;
    if (auto* w = instance->GetComponent<engine::Widget>()) w->StretchToParent();
  }
  instance->transform().SetLocalScale({1, 1, 1});
  instance->SetActive(true);
  return instance.get();
}

void QelTools::ShowPrivacyPolicy() { ShowPanel(privacyPolicy, privacyPolicyObj); }
void QelTools::ShowAgeAppropriateTips() { ShowPanel(AgeAppropriateTips, AgeAppropriateTipsObj); }

// Lets template buttons open the panels by method name; the text is not used and other names do
// nothing.
void QelTools::OnMessage(const std::string& method, const std::string& text) {
  if (method == "ShowPrivacyPolicy") ShowPrivacyPolicy();
  if (method == "ShowAgeAppropriateTips") ShowAgeAppropriateTips();
}
