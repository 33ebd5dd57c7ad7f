#include "character/character_renderer.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "character/part_renderer.h"
#include "engine/app/engine.h"
#include "engine/scene/scene.h"
#include "engine/render/line_renderer.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace {

// The far side changes once the body has turned this far past side-on (the x of its right axis), so a
// body wobbling side-on does not flicker between the two.
constexpr float kTurnPastSideOn = 0.2f;

bool Holds(const std::vector<engine::Ref<engine::GameObject>>& objects, const engine::GameObject* o) {
  return std::any_of(objects.begin(), objects.end(), [o](const auto& ref) { return ref.get() == o; });
}

}  // namespace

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

engine::Color CharacterRenderer::FarShade(engine::Color c) const {
  float f = engine::Clamp01(farShade);
  return {c.r * f, c.g * f, c.b * f, c.a};
}

bool CharacterRenderer::IsFar(const engine::LineRenderer& line) const {
  return Holds(farIsRight_ ? rightLimbs : leftLimbs, line.gameObject());
}

bool CharacterRenderer::UpdateFarSide() {
  engine::GameObject* body = facing.get();
  if (!body) return false;
  float x = body->transform().right().x;
  bool right = farIsRight_;
  if (!sideKnown_)
    right = x > 0;
  else if (x > kTurnPastSideOn)
    right = true;
  else if (x < -kTurnPastSideOn)
    right = false;
  bool changed = sideKnown_ && right != farIsRight_;
  farIsRight_ = right;
  sideKnown_ = true;
  return changed;
}

void CharacterRenderer::PlaceFarLimbs() {
  engine::Vec3 off;
  if (engine::GameObject* body = facing.get(); body && farOffset > 0) {
    engine::Vec3 f = body->transform().forward();
    engine::Vec3 inPlane{0, f.y, f.z};
    if (inPlane.SqrLength() > 1e-6f) off = inPlane.Normalized() * farOffset;
  }
  for (auto& ref : lines) {
    engine::LineRenderer* l = ref.get();
    if (!l) continue;
    if (auto* part = l->GetComponent<PartRenderer>()) part->offset = IsFar(*l) ? off : engine::Vec3{};
  }
}

void CharacterRenderer::Paint() {
  const bool rim = lerping > 0 && rimWidth > 0;
  for (auto& ref : lines) {
    engine::LineRenderer* l = ref.get();
    if (!l) continue;
    bool far = IsFar(*l);
    engine::Color c = far ? FarShade(painted_) : painted_;
    l->startColor = c;
    l->endColor = c;
    l->sortingLayerName = "Default";
    l->sortingOrder = far ? 0 : 1;
    l->outlineWidth = rim ? rimWidth : 0;
    l->outlineColor = far ? FarShade(baseColor) : baseColor;
  }
  for (auto& ref : sprites) {
    engine::SpriteRenderer* s = ref.get();
    if (!s) continue;
    s->sortingLayerName = "Default";
    s->sortingOrder = 1;
    s->color = painted_;
    s->outlineWidth = rim ? rimWidth : 0;
    s->outlineColor = baseColor;
  }
}

void CharacterRenderer::SetColor(engine::Color c, bool init) {
  if (!pendingLines.empty() || !pendingSprites.empty()) TakePending();
  if (init) baseColor = c;
  painted_ = c;
  UpdateFarSide();
  Paint();
}

void CharacterRenderer::FlashColorOnHit() {
  // With no flash time the flash still lasts one frame, so the next frame brings the base colour back.
  lerping = hitTime > 0 ? hitTime : 1e-6f;
  SetColor(hitColor, false);
}

void CharacterRenderer::OnFrame() {
  if (!pendingLines.empty() || !pendingSprites.empty()) TakePending();
  // Shades, flashes and the far limbs' offset are only ever looked at.
  if (const engine::Engine* e = scene().engine(); e && e->picturesUnseen()) return;
  // A turn moves the shade to the other side's limbs, in the colour they have now.
  if (UpdateFarSide() && !(lerping > 0)) Paint();
  if (farOffset > 0) PlaceFarLimbs();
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
