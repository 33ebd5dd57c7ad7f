#pragma once
// Switches its own object off `ti` game seconds after it first runs (a splash, a hint).
#include "engine/scene/component.h"

class UnActiveSelf : public engine::Component {
 public:
  float ti = 0.1f;

  void OnStart() override;

 private:
  engine::Routine HideLater();
};
