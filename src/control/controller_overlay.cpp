#include "control/controller_overlay.h"

#include "control/controller.h"
#include "control/desktop_controls.h"
#include "control/game_joystick.h"
#include "engine/ui/add_widget.h"
#include "engine/core/ref.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/game.h"

using namespace engine;

namespace {

// Layout in canvas units of the 1920×1080 reference screen.
constexpr float kRingSize = 260;
constexpr float kKnobSize = 120;
constexpr float kStickRadius = 110;  // the knob stays on the ring
constexpr float kAttackSize = 180;
constexpr Vec2 kAttackFromCorner{-60, 60};
// Half see-through: what is behind it in the arena still shows.
const Color kAttackColor = Color::FromBytes(230, 80, 60, 128);

}  // namespace

Controller* BuildControllerOverlay(Scene& s, GameObject* parent, Game* game) {
  GameObject* overlay = s.CreateObject("Controller", parent ? &parent->transform() : nullptr);
  overlay->AddComponent<Widget>()->StretchToParent();
  auto* controller = overlay->AddComponent<Controller>();
  controller->game = game;

  // The touch area: the left part of the screen below the names and health bars. Ring and knob are
  // anchored at its pivot, so a point it converts is their local position as it stands.
  auto* area = AddWidget<Widget>(s, "Joystick", overlay, 0, 0, {});
  area->anchorMin = {0, 0};
  area->anchorMax = {0.45f, 0.85f};
  area->pivot = {0.5f, 0.5f};
  area->boxCollider = true;
  auto* ring = AddWidget<UISprite>(s, "JoyBase", area->gameObject(), kRingSize, kRingSize, {});
  ring->spriteName = "joystick_base";
  auto* knob = AddWidget<UISprite>(s, "JoyButton", area->gameObject(), kKnobSize, kKnobSize, {});
  knob->spriteName = "joystick_knob";
  auto* stick = area->gameObject()->AddComponent<GameJoystick>();
  stick->joyBackground = area;
  stick->joyBase = ring;
  stick->joyButton = knob;
  stick->radius = kStickRadius;
  controller->moveJoystick = stick;

  // The attack button, lower right: held, it attacks every physics step; a click adds one attack.
  auto* attack = AddWidget<UISprite>(s, "Attack", overlay, kAttackSize, kAttackSize, kAttackFromCorner, {1, 0});
  attack->spriteName = "circle";
  attack->color = kAttackColor;
  auto* button = attack->gameObject()->AddComponent<UIButton>();
  button->hoverColor = Color(1.08f, 1.08f, 1.08f);
  Ref<Controller> c(controller);
  button->onPress.Subscribe([c] {
    if (c) c->OnHoldButtonAttack();
  });
  button->onRelease.Subscribe([c] {
    if (c) c->OnReleaseButtonAttack();
  });
  button->onClick.Subscribe([c] {
    if (c) c->SimpleCallAttack();
  });
  auto* punch = AddWidget<UISprite>(s, "punchIcon", attack->gameObject(), kAttackSize * 0.5f, kAttackSize * 0.5f, {});
  punch->spriteName = "star";
  auto* shoot = AddWidget<UISprite>(s, "shootIcon", attack->gameObject(), kAttackSize * 0.55f, kAttackSize * 0.28f, {});
  shoot->spriteName = "bullet";
  controller->punchIcon = punch->gameObject();
  controller->shootIcon = shoot->gameObject();
  controller->ShowAttackIcon(false);

  overlay->AddComponent<DesktopControls>()->controller = controller;
  if (game) game->joystickObject = area->gameObject();
  overlay->SetActive(false);
  return controller;
}
