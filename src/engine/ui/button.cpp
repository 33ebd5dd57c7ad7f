/*
 * Turns pointer events into button states, tints and callbacks. State changes go through SetState,
 * which lets the disabled state override the requested one, and ApplyTint then paints the target.
 * Hover is remembered apart from the state, so a release knows which look to return to.
 */
#include "engine/ui/button.h"

#include "engine/scene/game_object.h"

namespace engine {

void UIButton::OnCreate() {
  Widget* w = GetComponent<Widget>();
  if (!w) w = gameObject()->AddComponent<Widget>();
  if (!tweenTarget) tweenTarget = w;
  ApplyTint();
}

void UIButton::OnDisabled() {
  // A button switched off mid-press must not stay dark.
  state_ = State::Normal;
  hovered_ = false;
  if (Widget* t = tweenTarget.get()) t->stateTint = disabledColor;
}

void UIButton::SetIsEnabled(bool on) {
  if (isEnabled_ == on) return;
  isEnabled_ = on;
  if (!on) hovered_ = false;
  SetState(on ? State::Normal : State::Disabled);
}

void UIButton::SetState(State s) {
  state_ = isEnabled() ? s : State::Disabled;
  ApplyTint();
}

void UIButton::ApplyTint() {
  // Enabling the component reaches this without SetState, so the state is brought into line with
  // isEnabled() before a colour is chosen.
  if (!isEnabled())
    state_ = State::Disabled;
  else if (state_ == State::Disabled)
    state_ = State::Normal;
  Widget* t = tweenTarget.get();
  if (!t) return;
  switch (state_) {
    case State::Normal: t->stateTint = normalColor; break;
    case State::Hover: t->stateTint = hoverColor; break;
    case State::Pressed: t->stateTint = pressedColor; break;
    case State::Disabled: t->stateTint = disabledColor; break;
  }
}

void UIButton::OnPointerPress(const PointerEvent&) {
  if (!isEnabled()) return;
  SetState(State::Pressed);
  // Fired after the state change, so listeners already see Pressed.
  onPress();
}

void UIButton::OnPointerRelease(const PointerEvent&) {
  if (!isEnabled()) return;
  SetState(hovered_ ? State::Hover : State::Normal);
  onRelease();
}

void UIButton::OnPointerClick(const PointerEvent&) {
  if (!isEnabled()) return;
  onClick();
}

void UIButton::OnPointerHover(bool over) {
  // Recorded even during a press, which keeps its dark tint until OnPointerRelease reads this
  // flag.
  hovered_ = over;
  if (!isEnabled() || state_ == State::Pressed) return;
  SetState(over ? State::Hover : State::Normal);
}

}  // namespace engine
