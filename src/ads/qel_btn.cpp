/*
 * Turns a press, or the button becoming active, into an ad action. Widgets subscribe to their
 * click in OnStart and collision buttons cast a ray in OnFrame; both end in Action. An
 * ACCOMPANYING button requests its ad in OnEnabled instead, and a press on it does nothing. Each
 * of these entry points checks ForThisChannel first.
 */
#include "ads/qel_btn.h"

#include "ads/qel_tools.h"
#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"

namespace {
// The host the scheduler made at start-up; made here only when a run has none at all.
void SendToHost(engine::Scene& scene, const char* method) {
  if (!scene.Find("QelTools")) QelTools::Create(scene);
  if (engine::GameObject* host = scene.Find("QelTools")) host->SendMessage(method, "");
}
}  // namespace

bool QelBtn::ForThisChannel() const { return channel == Channel::NONE || channel == QelGlobal::GetChannel(); }

void QelBtn::OnStart() {
  started_ = true;
  if (!ForThisChannel()) {
    gameObject()->SetActive(isActive);
    return;
  }
  if (useType != UseType::WIDGET) return;
  // A button component already on the object is reused, so the click keeps one source.
  auto* button = gameObject()->GetComponent<engine::UIButton>();
  if (!button) button = gameObject()->AddComponent<engine::UIButton>();
  button->onClick.Subscribe(
      [alive = engine::Ref<QelBtn>(this)] {
        // The reference is tested at each click, so the handler does nothing once this component
        // is gone.
        if (alive) alive->Action();
      },
      this);
}

void QelBtn::OnEnabled() {
  if (ForThisChannel() && btnType == BtnType::ACCOMPANYING) Request(key);
}

void QelBtn::OnFrame() {
  if (!started_ || useType != UseType::COLLISION || !ForThisChannel()) return;
  const engine::Input& input = engine::Input::Current();
  if (!input.GetPointerDown()) return;
  engine::Camera* cam = engine::Camera::MainIn(gameObject()->scene());
  engine::Engine* e = gameObject()->scene().engine();
  if (!cam || !e) return;
  const engine::Vec2 p = input.pointerPosition();
  const engine::Vec3 from = cam->ScreenToWorld(p, 0);
  // The same pointer position taken at depths 0 and 1 gives the ray its direction.
  const engine::Vec3 along = cam->ScreenToWorld(p, 1) - from;
  auto hit = e->physics().Raycast(from, along);
  // Each collision button casts its own ray and acts only when the object hit is its own.
  if (hit && hit->gameObject && hit->gameObject.get() == gameObject()) Action();
}

// The follow-up key is copied into the callback, which may run long after this button has been
// destroyed.
void QelBtn::Request(const std::string& adKey) {
  // The follow-up runs as the request's callback, once the ad has been shown.
  QelGlobal::StartAds().CallAds(adKey, [followUp = callBack] {
    if (!followUp.empty()) QelGlobal::StartAds().CallAds(followUp);
  });
}

void QelBtn::Action() {
  switch (btnType) {
    case BtnType::AGE: SendToHost(gameObject()->scene(), "ShowAgeAppropriateTips"); break;
    case BtnType::PRIVACY: SendToHost(gameObject()->scene(), "ShowPrivacyPolicy"); break;
    case BtnType::AD_CLICK_EVENT: Request(key); break;
    case BtnType::MORE_GAME: QelGlobal::MoreGame(); break;
    case BtnType::ACCOMPANYING: break;
  }
}
