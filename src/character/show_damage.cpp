/*
 * Turns a hit into a number that drifts, turns and fades on the HUD. OnTakeDamage projects the
 * world point onto the canvas, measures it from the centre and rounds the damage. Show then builds
 * a new label from the sample, adds three tweens and schedules its removal. Without a camera or a
 * sample nothing appears.
 */
#include "character/show_damage.h"

#include <climits>
#include <cmath>
#include <string>
#include <type_traits>

#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/tween.h"

namespace {

const engine::Color kCriticalColor{1, 0.92156863f, 0.015686275f, 1};
constexpr int kCriticalFontSize = 50;
constexpr int kNormalFontSize = 30;

// Nearest whole number, halves to the even neighbour; out-of-range values are pinned, not undefined.
int RoundHalfEven(float v) {
  // NaN would fail both range tests below and reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  // So 2.5 gives 2 and 3.5 gives 4.
  double r = std::nearbyint(static_cast<double>(v));  // the default rounding mode is to nearest even
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

// Copies field by field, so a label property not listed here does not reach the numbers.
void CopyLabel(engine::UILabel& to, const engine::UILabel& from) {
  to.width = from.width;
  to.height = from.height;
  to.anchorMin = from.anchorMin;
  to.anchorMax = from.anchorMax;
  to.pivot = from.pivot;
  to.depth = from.depth;
  to.color = from.color;
  to.alpha = from.alpha;
  to.boxCollider = from.boxCollider;
  to.text = from.text;
  to.fontSize = from.fontSize;
  to.lineSpacing = from.lineSpacing;
  to.alignment = from.alignment;
  to.verticalAlignment = from.verticalAlignment;
  to.overflow = from.overflow;
}

// The number's tweens take the easing and clock of the sample's own tweens where it has them; a sample
// without them gets linear tweens on game time, so numbers stop with the game like their removal does.
template <class T>
T* AddTween(engine::GameObject& clone, const engine::GameObject& sample) {
  T* t = clone.AddComponent<T>();
  t->ignoreTimeScale = false;
  if (const T* model = sample.GetComponent<T>()) {
    t->method = model->method;
    t->animationCurve = model->animationCurve;
    t->delay = model->delay;
    t->ignoreTimeScale = model->ignoreTimeScale;
    // Only the fade takes its range from the sample; Show sets from and to of the move and the
    // turn itself.
    if constexpr (std::is_same_v<T, engine::TweenAlpha>) {
      t->from = model->from;
      t->to = model->to;
    }
  } else if constexpr (std::is_same_v<T, engine::TweenAlpha>) {
    t->from = 1;
    t->to = 0;
  }
  return t;
}

}  // namespace

void ShowDamage::OnTakeDamage(float damage, bool isHeadshot, engine::Vec3 worldPosition) {
  engine::Camera* cam = gameMainCamera.get();
  if (!cam) cam = engine::Camera::MainIn(scene());
  if (!cam) return;
  engine::Vec2 top = cam->WorldToScreen(worldPosition);
  // The camera counts from the top left; numbers are placed from the bottom left.
  engine::Vec2 s{top.x, cam->canvasSize.y - top.y};
  int w = static_cast<int>(cam->canvasSize.x), h = static_cast<int>(cam->canvasSize.y);
  // Integer halves keep the centre on a whole unit: a canvas 1281 wide gives 640, not 640.5.
  engine::Vec2 centre{static_cast<float>(w / 2), static_cast<float>(h / 2)};
  Show(RoundHalfEven(damage), isHeadshot, s - centre);
}

engine::GameObject* ShowDamage::Show(int damage, bool isCritical, engine::Vec2 p) {
  engine::UILabel* sample = sampleLabel.get();
  if (!sample) return nullptr;
  engine::GameObject& model = *sample->gameObject();

  engine::GameObject* clone = scene().CreateObject(model.name, &transform());
  clone->SetLayer(model.layer());
  clone->transform().SetLocalScale(model.transform().localScale());
  auto* label = clone->AddComponent<engine::UILabel>();
  CopyLabel(*label, *sample);
  label->fontSize = isCritical ? kCriticalFontSize : kNormalFontSize;
  // Appended, so the sample's own text stays as a prefix: "-" and 12 show as "-12".
  label->text += std::to_string(damage);
  label->color = isCritical ? kCriticalColor : engine::Color::White();

  engine::Vec3 start{p.x, p.y, 0};
  clone->transform().SetLocalPosition(start);
  clone->transform().SetLocalRotation(engine::Quat::Identity());

  engine::Engine* eng = scene().engine();
  // Without an engine there is no random source: the number rises straight up and turns to
  // rotateMin.
  float r = eng ? eng->random().Range(-moveAmount.x, moveAmount.x) : 0.0f;
  float q = eng ? eng->random().Range(rotateMin, rotateMax) : rotateMin;

  auto* move = AddTween<engine::TweenPosition>(*clone, model);
  move->from = start;
  move->to = {p.x + r, p.y + moveAmount.y, 0};
  move->duration = duration * 0.75f;
  move->ResetToBeginning();
  move->PlayForward();

  auto* turn = AddTween<engine::TweenRotation>(*clone, model);
  turn->from = {0, 0, 0};
  turn->to = {0, 0, q};
  turn->duration = duration;
  turn->ResetToBeginning();
  turn->PlayForward();

  auto* fade = AddTween<engine::TweenAlpha>(*clone, model);
  fade->duration = duration;
  fade->ResetToBeginning();
  fade->PlayForward();

  clone->SetActive(true);
  // With a duration of 1 and no delay, the move ends at 0.75 s, the turn and fade at 1 s, and the
  // clone goes at 1.25 s, so the fade can finish first.
  scene().Destroy(clone, duration * 1.25f);
  return clone;
}
