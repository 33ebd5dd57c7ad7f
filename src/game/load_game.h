#pragma once
// The hook on the opening animation's last state: when the state is left, the animation stops and
// the gameplay scene is loaded.
#include "engine/core/ref.h"
#include "engine/scene/component.h"

class LoadGame : public engine::Component {
 public:
  static constexpr const char* kSceneName = "gameplay";

  // What runs the opening animation; switched off so it does not run into the next scene.
  engine::Ref<engine::Component> animator;

  // Called by the animation when its state is exited.
  void OnStateExit();
};
