#include "control/desktop_controls.h"

#include <algorithm>

#include "control/controller.h"
#include "control/game_joystick.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"

using engine::Input;
using engine::Vec2;

namespace {

constexpr int kNoPointer = -2;

// Width of the surface the pointer positions are measured on.
float SurfaceWidth(const engine::Component& c) {
  if (auto* w = c.GetComponent<engine::Widget>())
    if (engine::UIRoot* root = w->root()) return root->screenSize.x;
  return 1920;
}

}  // namespace

void DesktopControls::OnStart() {
  if (!controller) controller = GetComponent<Controller>();
  if (!joystick && controller) joystick = controller->moveJoystick;
}

void DesktopControls::OnFrame() {
  if (!controller) return;
  if (!joystick) joystick = controller->moveJoystick;
  const Input& in = Input::Current();
  // A stopped clock is a pause: hold nothing new, spend nothing.
  const bool paused = engine::Time::Current().timeScale <= 0;

  if (joystick) {
    Vec2 axis = in.GetAxis();
    if (in.GetKey(engine::Key::Space)) axis.y = 1;  // Space is up, which jumps
    joystick->externalValue = axis;
    wroteStick_ = true;
  }

  keyHeld_ = in.GetKey(kAttackKey);
  if (mousePointer_ == kNoPointer) {
    const engine::PointerState* mouse = in.FindPointer(Input::kMouse);
    // A press on the right half attacks, unless a HUD button (or any widget that takes the pointer)
    // is under it: that widget has the press.
    if (!paused && mouse && mouse->pressedThisFrame && mouse->held && mouse->position.x >= SurfaceWidth(*this) / 2 &&
        !engine::HitTest(scene(), mouse->position))
      mousePointer_ = Input::kMouse;
  } else {
    const engine::PointerState* mouse = in.FindPointer(mousePointer_);
    if (!mouse || !mouse->held) mousePointer_ = kNoPointer;
  }

  const bool wantAttack = keyHeld_ || mousePointer_ != kNoPointer;
  if (wantAttack && !paused) {
    // Pressed again after anything else let go of the button (the on-screen button, a pause).
    if (!controller->holdAttack) controller->OnHoldButtonAttack();
    attackHeld_ = true;
  } else if (!wantAttack && attackHeld_) {
    controller->OnReleaseButtonAttack();
    attackHeld_ = false;
  }

  if (paused) return;
  if (in.GetKeyDown(kHealKey)) controller->UseHealthPowerUp();
  if (in.GetKeyDown(kImmortalKey)) controller->UseImmoPowerUp();
  if (in.GetKeyDown(kFreezeKey)) controller->UseFreezePowerUp();
}

void DesktopControls::Release() {
  if (attackHeld_ && controller) controller->OnReleaseButtonAttack();
  attackHeld_ = false;
  keyHeld_ = false;
  mousePointer_ = kNoPointer;
  if (wroteStick_ && joystick) joystick->externalValue = {};
  wroteStick_ = false;
}

void DesktopControls::OnDisabled() { Release(); }
