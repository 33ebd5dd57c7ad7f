#pragma once
// Tweens: components that move a value from `from` to `to` over `duration` seconds after `delay`.
//
// The component's enabled flag is its running flag: a tween enabled at creation plays at once; one
// that finishes (style Once) disables itself and invokes onFinished. The factor (0..1) runs forward
// or backward: PlayForward/PlayReverse/Play(forward) set the direction and start it without moving it;
// ResetToBeginning() rewinds to the start of the current direction (0 forward, 1 in reverse) and
// applies that value at once. Loop starts again at 0; PingPong turns round at each end.
// ignoreTimeScale (the default) runs on real time, so menus animate while the game is paused; off,
// it follows game time (stopped at time scale 0, half speed at 0.5). A tween started during a frame
// first moves in the next one.
#include <cstdint>

#include "engine/core/curve.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class UITweener : public Component {
 public:
  enum class Style { Once, Loop, PingPong };
  enum class Method { Linear, EaseIn, EaseOut, EaseInOut };

  Method method = Method::Linear;
  Style style = Style::Once;
  Curve animationCurve;  // applied after the method when it has keys
  float duration = 1;
  float delay = 0;
  bool ignoreTimeScale = true;

  Event<> onFinished;

  float tweenFactor() const { return static_cast<float>(factor_); }
  bool playingForward() const { return forward_; }

  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Play(bool forward);
  void Toggle() { Play(!forward_); }
  void ResetToBeginning();
  // Applies the value at `factor` (0..1) without touching the timing.
  void Sample(float factor, bool finished = false);
  // The eased 0..1 value of a factor under `method` and `animationCurve`.
  float Ease(float factor) const;

  void OnStart() override;
  void OnEnabled() override;
  void OnFrame() override;

 protected:
  // Puts the value for an eased factor in place.
  virtual void OnUpdate(float eased, bool finished) = 0;

 private:
  double factor_ = 0;
  bool forward_ = true;
  bool started_ = false;  // the delay has been set up for this run
  double delayLeft_ = 0;
  int64_t playFrame_ = -1;  // frame in which it was started: it does not move in that frame
};

// Local position of the object.
class TweenPosition : public UITweener {
 public:
  Vec3 from, to;
  Vec3 value() const;
  void SetStartToCurrentValue();
  void SetEndToCurrentValue();

 protected:
  void OnUpdate(float t, bool) override;
};

// Local scale of the object.
class TweenScale : public UITweener {
 public:
  Vec3 from{1, 1, 1}, to{1, 1, 1};
  Vec3 value() const;
  void SetStartToCurrentValue();
  void SetEndToCurrentValue();

 protected:
  void OnUpdate(float t, bool) override;
};

// Local rotation of the object, as Euler angles in degrees interpolated component by component (so
// 0 to 360 turns a full circle).
class TweenRotation : public UITweener {
 public:
  Vec3 from, to;

 protected:
  void OnUpdate(float t, bool) override;
};

// Alpha of the widget on the object, else of its UIPanel.
class TweenAlpha : public UITweener {
 public:
  float from = 1, to = 1;
  float value() const;
  void SetStartToCurrentValue() { from = value(); }
  void SetEndToCurrentValue() { to = value(); }

 protected:
  void OnUpdate(float t, bool) override;
};

}  // namespace engine
