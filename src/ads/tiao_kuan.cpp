/*
 * Runs the terms panel from its template to the player's answer. BuildTermsPanel instantiates it,
 * OnStart hides it if acceptance is already stored, and the buttons arrive by name through
 * OnMessage. Accepting hides the panel and stores the answer; refusing stores nothing, so the
 * question returns at the next start.
 */
#include "ads/tiao_kuan.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/platform/web_page.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/ui/focus.h"

namespace {
engine::Prefs* Store() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->prefs() : nullptr;
}
}  // namespace

void TiaoKuan::OnStart() {
  // A missing key reads as 0, and a missing store skips the test: in both cases the panel stays
  // up.
  if (engine::Prefs* p = Store(); p && p->GetInt(kAccepted, 0) == 1) gameObject()->SetActive(false);
}

void TiaoKuan::OnFrame() {
  auto* scope = gameObject()->GetComponent<engine::UIFocusScope>();
  if (!scope || !scope->enabled()) return;
  // One scope shown later than this one is enough to act on. Switching ours off and on renews its
  // place in front, so the walk ends there.
  for (engine::UIFocusScope* other : engine::UIFocusScope::Live(gameObject()->scene()))
    if (other->shownAt() > scope->shownAt()) {
      scope->SetEnabled(false);  // shown again: in front once more
      scope->SetEnabled(true);
      return;
    }
}

void TiaoKuan::OpenYinSi() { engine::OpenWebPage(privacyUrl); }
void TiaoKuan::OpenYongHu() { engine::OpenWebPage(agreementUrl); }

void TiaoKuan::TongYi() {
  // Hides the panel even without a store, in which case the acceptance is not kept.
  gameObject()->SetActive(false);
  if (engine::Prefs* p = Store()) p->SetInt(kAccepted, 1);
  engine::Log::Info("terms: accepted");
}

void TiaoKuan::BuTongYi() {
  engine::Log::Info("terms: refused; leaving the game");
  if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
}

void TiaoKuan::OnMessage(const std::string& method, const std::string& text) {
  if (method == "OpenYinSi") OpenYinSi();
  if (method == "OpenYongHu") OpenYongHu();
  if (method == "TongYi") TongYi();
  if (method == "BuTongYi") BuTongYi();
}

engine::GameObject* BuildTermsPanel(engine::Scene& scene, engine::GameObject* parent) {
  // Tested ahead of Load so that a missing file is logged with its path; a Load that fails
  // afterwards still gives null.
  if (!engine::Resources::Exists(TiaoKuan::kTemplate)) {
    engine::Log::Error(std::string("terms: no consent panel (assets/") + TiaoKuan::kTemplate + ")");
    return nullptr;
  }
  auto t = engine::Template::Load(TiaoKuan::kTemplate);
  if (!t) return nullptr;
  return t->Instantiate(scene, {}, engine::Quat::Identity(), parent ? &parent->transform() : nullptr);
}
