/*
 * Turns pointer events on the touch area into a stick vector of length at most 1. A press or drag
 * is first converted to the touch area's local space, then moves the knob, while the ring keeps
 * the spot of first contact. Value() reads the offset between the two while isButtonDown is set,
 * and externalValue otherwise.
 */
#include "control/game_joystick.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;

namespace {

void Paint(engine::Widget* w, float alpha) {
  if (w) w->color = engine::Color(1, 1, 1, alpha);
}

void Place(engine::Widget* w, Vec2 p) {
  if (w) w->transform().SetLocalPosition({p.x, p.y, 0});
}

Vec2 LocalOf(const engine::Widget* w) {
  if (!w) return {};
  engine::Vec3 p = w->transform().localPosition();
  return {p.x, p.y};
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

Vec2 GameJoystick::RawValue() const { return LocalOf(joyButton.get()) - LocalOf(joyBase.get()); }

// With radius 100, a raw offset of (30, -40) gives (0.3, -0.4); an externalValue of (3, 4) has
// length 5 and gives (0.6, 0.8).
Vec2 GameJoystick::Value() const {
  Vec2 v;
  if (isButtonDown) {
    // A zero or broken radius would divide by nothing: the stick then reads as centred.
    if (!(radius > 0) || !std::isfinite(radius)) return {};
    v = RawValue() / radius;
  } else {
    v = externalValue;
  }
  if (!Finite(v)) return {};
  float len = v.Length();
  return len > 1 ? v / len : v;
}

bool GameJoystick::ToLocal(const engine::PointerEvent& e, Vec2* local) const {
  if (!joyBackground) return false;
  Vec2 p;
  if (!joyBackground->ScreenToLocal(e.position, &p, e.camera) || !Finite(p)) return false;
  *local = p;
  return true;
}

void GameJoystick::OnPointerPress(const engine::PointerEvent& e) { OnPointerDrag(e); }

// A press comes through here too, so if its position could not be converted, the next drag that
// can be still raises the ring.
void GameJoystick::OnPointerDrag(const engine::PointerEvent& e) {
  Vec2 point;
  if (!ToLocal(e, &point)) return;
  if (!isButtonDown) {
    // First contact: the ring appears wherever the finger lands.
    Paint(joyButton.get(), kShownAlpha);
    Place(joyButton.get(), point);
    Paint(joyBase.get(), kRingAlpha);
    Place(joyBase.get(), point);
    isButtonDown = true;
    return;
  }
  Vec2 ring = LocalOf(joyBase.get());
  Vec2 offset = point - ring;
  float len = offset.Length();
  // Pulls the knob back onto the circle: radius 100, ring at (10, 0) and finger at (310, 0) give
  // (110, 0). A zero length gets here only with a radius of 0 or less, where dividing would give
  // NaN.
  if (len >= radius) point = len > 0 ? ring + offset * (std::max(radius, 0.0f) / len) : ring;
  Place(joyButton.get(), point);
}

void GameJoystick::OnPointerRelease(const engine::PointerEvent& e) {
  Vec2 point;
  if (!ToLocal(e, &point)) return;  // the stick stays down
  isButtonDown = false;
  // The ring keeps its old place, so RawValue() is stale from here until the next contact.
  Place(joyButton.get(), {});
  Paint(joyButton.get(), kHiddenAlpha);
  Paint(joyBase.get(), kHiddenAlpha);
}

void GameJoystick::HideAndCentre() {
  Paint(joyButton.get(), kHiddenAlpha);
  Paint(joyBase.get(), kHiddenAlpha);
  Place(joyButton.get(), {});
  Place(joyBase.get(), {});
}

void GameJoystick::OnStart() {
  // Only the touch area takes pointer events; knob and ring lie over it and must not catch them.
  if (joyBackground) joyBackground->boxCollider = true;
  if (joyButton) joyButton->boxCollider = false;
  if (joyBase) joyBase->boxCollider = false;
}

void GameJoystick::OnEnabled() { HideAndCentre(); }

void GameJoystick::OnDisabled() { HideAndCentre(); }
