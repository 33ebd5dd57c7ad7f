/*
 * Moves a factor between 0 and 1 frame by frame, eases it and hands it to the subclass's OnUpdate,
 * which writes the interpolated value to the transform, widget or panel. Play sets the direction
 * and enables the component; OnFrame then uses up the delay, steps the factor and applies the
 * style's rule at the ends. Only a Once run finishes by itself.
 */
#include "engine/ui/tween.h"

#include <cmath>

#include "engine/app/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widget.h"

namespace engine {

namespace {

const Time& ClockOf(const Component& c) {
  Engine* e = c.scene().engine();
  return e ? e->time() : Time::Current();
}

// Sums of frame times drift by a few ulps; a factor this close to an end is at the end.
constexpr double kEndSlack = 1e-6;

}  // namespace

float UITweener::Ease(float t) const {
  t = Clamp01(t);
  switch (method) {
    case Method::Linear: break;
    case Method::EaseIn: t = 1 - std::sin(0.5f * kPi * (1 - t)); break;
    case Method::EaseOut: t = std::sin(0.5f * kPi * t); break;
    // Slow at both ends, with 0, 0.5 and 1 left in place: t = 0.25 gives 0.25 - 1 / (2 * pi),
    // about 0.091.
    case Method::EaseInOut: t = t - std::sin(2 * kPi * t) / (2 * kPi); break;
  }
  if (!animationCurve.empty()) t = animationCurve.Evaluate(t);
  return t;
}

void UITweener::Sample(float factor, bool finished) { OnUpdate(Ease(factor), finished); }

void UITweener::Play(bool forward) {
  forward_ = forward;
  // Must be tested before SetEnabled(true) below. A tween that is already running keeps started_,
  // so turning it round does not repeat the delay.
  if (!enabled()) started_ = false;  // a fresh run waits its delay again
  playFrame_ = ClockOf(*this).frameCount();
  SetEnabled(true);
}

void UITweener::ResetToBeginning() {
  started_ = false;
  factor_ = forward_ ? 0 : 1;
  Sample(static_cast<float>(factor_), false);
}

void UITweener::OnEnabled() { playFrame_ = ClockOf(*this).frameCount(); }

void UITweener::OnStart() { Sample(static_cast<float>(factor_), false); }

void UITweener::OnFrame() {
  const Time& clock = ClockOf(*this);
  if (clock.frameCount() == playFrame_) return;
  double dt = ignoreTimeScale ? clock.unscaledDeltaTime() : clock.deltaTime();
  if (!started_) {
    started_ = true;
    delayLeft_ = std::max(0.0f, delay);
  }
  // Only the part of the frame left after the delay moves the tween: with 0.010 s of delay left, a
  // 0.016 s frame moves it by 0.006 s.
  if (delayLeft_ > 0) {
    double used = std::min(delayLeft_, dt);
    delayLeft_ -= used;
    dt -= used;
    if (dt <= 0) return;
  }
  double step = duration > 0 ? dt / duration : 2.0;  // no duration: straight to the end
  factor_ += forward_ ? step : -step;

  if (style == Style::Loop) {
    // Subtracting the floor wraps both ways: 1.25 becomes 0.25, and in reverse -0.25 becomes 0.75.
    if (factor_ > 1 + kEndSlack || factor_ < -kEndSlack) factor_ -= std::floor(factor_);
    if (duration <= 0) factor_ = forward_ ? 1 : 0;
  } else if (style == Style::PingPong) {
    // Bounce off each end, turning round; several bounces a frame only for tiny durations.
    for (int i = 0; i < 8 && (factor_ > 1 + kEndSlack || factor_ < -kEndSlack); ++i) {
      // Mirrors the overshoot back inside: 1.3 becomes 0.7, and -0.2 becomes 0.2.
      factor_ = factor_ > 1 ? 2 - factor_ : -factor_;
      forward_ = !forward_;
    }
    factor_ = std::clamp(factor_, 0.0, 1.0);
  } else if (factor_ >= 1 - kEndSlack || factor_ <= kEndSlack) {
    // Direction matters here: a forward run that has barely left 0 is close to an end, but not to
    // its own.
    bool reachedEnd = forward_ ? factor_ >= 1 - kEndSlack : factor_ <= kEndSlack;
    if (reachedEnd) {
      factor_ = forward_ ? 1 : 0;
      Sample(static_cast<float>(factor_), true);
      // Disabled before the event, so a handler that calls Play on this tween starts a fresh run
      // that stays enabled.
      SetEnabled(false);
      onFinished();
      return;
    }
  }
  Sample(static_cast<float>(std::clamp(factor_, 0.0, 1.0)), false);
}

// --- the tweens ----------------------------------------------------------------------------------------

Vec3 TweenPosition::value() const { return transform().localPosition(); }
void TweenPosition::SetStartToCurrentValue() { from = value(); }
void TweenPosition::SetEndToCurrentValue() { to = value(); }
void TweenPosition::OnUpdate(float t, bool) { transform().SetLocalPosition(Lerp(from, to, t)); }

Vec3 TweenScale::value() const { return transform().localScale(); }
void TweenScale::SetStartToCurrentValue() { from = value(); }
void TweenScale::SetEndToCurrentValue() { to = value(); }
void TweenScale::OnUpdate(float t, bool) { transform().SetLocalScale(Lerp(from, to, t)); }

void TweenRotation::OnUpdate(float t, bool) { transform().SetLocalRotation(Quat::Euler(Lerp(from, to, t))); }

float TweenAlpha::value() const {
  if (const Widget* w = GetComponent<Widget>()) return w->alpha;
  if (const UIPanel* p = GetComponent<UIPanel>()) return p->alpha;
  return 1;
}

void TweenAlpha::OnUpdate(float t, bool) {
  float a = LerpF(from, to, t);
  if (Widget* w = GetComponent<Widget>())
    w->alpha = a;
  else if (UIPanel* p = GetComponent<UIPanel>())
    p->alpha = a;
}

}  // namespace engine
