#pragma once
// On a panel: tells the channel bridge when the panel comes up (and, for a game-check panel, while
// it is up).
#include "engine/scene/component.h"

class CheckGame : public engine::Component {
 public:
  bool checkPanel = false;

  void OnEnabled() override;
  void OnDisabled() override;
};
