#pragma once
// A button: press, release and click events on the widget of its object (one is added if missing),
// and a colour tint for its states on a target widget (its own by default).
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/widget.h"

namespace engine {

class UIButton : public Component, public UIPointerHandler {
 public:
  enum class State { Normal, Hover, Pressed, Disabled };

  Color normalColor = Color::White();
  Color hoverColor = Color::White();
  Color pressedColor{0.72f, 0.72f, 0.72f, 1};
  Color disabledColor{0.5f, 0.5f, 0.5f, 1};
  Ref<Widget> tweenTarget;  // tinted through its stateTint

  Event<> onPress, onRelease, onClick;

  // A disabled button looks disabled and lets pointer events through to what is below it.
  bool isEnabled() const { return isEnabled_ && enabled(); }
  void SetIsEnabled(bool on);
  State state() const { return state_; }

  void OnCreate() override;
  void OnEnabled() override { ApplyTint(); }
  void OnDisabled() override;

  void OnPointerPress(const PointerEvent&) override;
  void OnPointerRelease(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;
  void OnPointerHover(bool over) override;

 private:
  void SetState(State s);
  void ApplyTint();
  bool isEnabled_ = true;
  bool hovered_ = false;
  State state_ = State::Normal;
};

}  // namespace engine
