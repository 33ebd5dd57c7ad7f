#pragma once
// The floating on-screen stick. It sits on the touch area's object and takes that widget's pointer
// events: the first press puts ring and knob under the finger, drags move the knob (held within
// `radius` of the ring), the release hides both and recentres the knob.
//
// A desktop also steers it without a touch: keyboard, game controller and the autopilot write
// `externalValue`, which Value() gives while the knob is not held.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/widget.h"

class GameJoystick : public engine::Component, public engine::UIPointerHandler {
 public:
  engine::Ref<engine::Widget> joyBackground;  // the touch area; pointer positions are taken into its space
  engine::Ref<engine::Widget> joyButton;      // the knob, a child of the touch area, never a pointer target
  engine::Ref<engine::Widget> joyBase;        // the ring under the knob, a child of the touch area
  float radius = 100;                         // touch-area units
  bool isButtonDown = false;
  // The stick value from other sources than a touch (keyboard, game controller, autopilot).
  engine::Vec2 externalValue;

  static constexpr float kShownAlpha = 1.0f;        // knob while held (255)
  static constexpr float kRingAlpha = 60.0f / 255;  // ring while held
  static constexpr float kHiddenAlpha = 0.0f;

  // Knob position minus ring position, touch-area units.
  engine::Vec2 RawValue() const;
  // While held: RawValue / radius (length at most 1). Otherwise externalValue, clamped to length 1
  // (zero when it is not a number).
  engine::Vec2 Value() const;

  void OnPointerPress(const engine::PointerEvent& e) override;
  void OnPointerDrag(const engine::PointerEvent& e) override;
  void OnPointerRelease(const engine::PointerEvent& e) override;

  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  // The pointer in the touch area's local space; false when it cannot be converted.
  bool ToLocal(const engine::PointerEvent& e, engine::Vec2* local) const;
  void HideAndCentre();
};
