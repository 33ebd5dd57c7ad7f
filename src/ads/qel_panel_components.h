#pragma once
// The compliance panels' components as template types, their sprites, and two small parts of their
// templates: a toast that stays and fades in real time, and a button that sends a message by name.
#include <string>

#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

// Stays `stay` real seconds (toasts show also while the game is paused), rising, then fades out over
// `fade` seconds and is gone.
class QelToast : public engine::Component {
 public:
  float stay = 2;
  float fade = 0.5f;
  float rise = 40;  // canvas units a second
  void OnFrame() override;

 private:
  float age_ = 0;
};

// Sends `method` to `target` (an object path of the template) when the button on its object is
// clicked: how a panel's buttons reach the panel's operations.
class QelSend : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  std::string method;
  void OnStart() override;
};

void RegisterQelPanelComponents();
