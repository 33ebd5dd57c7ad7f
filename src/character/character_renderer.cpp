#include "character/character_renderer.h"

#include <string>
#include <type_traits>

#include "engine/render/line_renderer.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

void CharacterRenderer::TakePending() {
  auto take = [](auto& pending, auto& into, auto* type, const char* what) {
    using R = std::remove_pointer_t<decltype(type)>;
    for (auto& ref : pending) {
      engine::GameObject* o = ref.get();
      if (!o) continue;
      std::vector<R*> found = o->GetComponents<R>();
      if (found.empty()) engine::Log::Warning("CharacterRenderer: no " + std::string(what) + " on \"" + o->name + "\"");
      for (R* r : found) into.emplace_back(r);
    }
    pending.clear();
  };
  take(pendingLines, lines, static_cast<engine::LineRenderer*>(nullptr), "line renderer");
  take(pendingSprites, sprites, static_cast<engine::SpriteRenderer*>(nullptr), "sprite renderer");
}

void CharacterRenderer::SetColor(engine::Color c, bool init) {
  if (!pendingLines.empty() || !pendingSprites.empty()) TakePending();
  if (init) baseColor = c;
  for (auto& ref : lines) {
    engine::LineRenderer* l = ref.get();
    if (!l) continue;
    l->startColor = c;
    l->endColor = c;
    l->sortingLayerName = "Default";
    l->sortingOrder = 1;
  }
  for (auto& ref : sprites) {
    engine::SpriteRenderer* s = ref.get();
    if (!s) continue;
    s->sortingLayerName = "Default";
    s->sortingOrder = 1;
    s->color = c;
  }
}

void CharacterRenderer::FlashColorOnHit() {
  // With no flash time the flash still lasts one frame, so the next frame brings the base colour back.
  lerping = hitTime > 0 ? hitTime : 1e-6f;
  SetColor(hitColor, false);
}

void CharacterRenderer::OnFrame() {
  if (!pendingLines.empty() || !pendingSprites.empty()) TakePending();
  if (!(lerping > 0)) return;
  lerping -= engine::Time::Current().deltaTime();
  // The frame that runs the flash out paints the base colour itself, not a blend that is nearly it.
  if (!(lerping > 0)) {
    SetColor(baseColor, false);
    return;
  }
  float t = hitTime > 0 ? engine::Clamp01(lerping / hitTime) : 0.0f;
  SetColor(engine::Lerp(baseColor, hitColor, t), false);
}
