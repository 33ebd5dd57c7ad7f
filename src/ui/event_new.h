#pragma once
// Opens a notice panel and lets only layer 0 of the UI take touches while it is up: the notice's own
// controls sit there, the rest of the UI on other layers waits.
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class UICamera;
}  // namespace engine

class EventNew : public engine::Component {
 public:
  engine::Ref<engine::GameObject> agepanel;
  engine::Ref<engine::UICamera> camera;

  void show();
};
