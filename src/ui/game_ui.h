#pragma once
// Base of every screen: one root panel that Show() switches on and Hide() switches off. The panel is
// a focus scope (engine/ui/focus.h): shown, it takes the keyboard and game controller's focus.
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

class GameUI : public engine::Component {
 public:
  engine::Ref<engine::GameObject> ShowPanel;

  virtual void Show();
  virtual void Hide();
  bool IsShown() const;

  // Makes the panel a focus scope, unless it is one.
  void OnCreate() override;
};
