#pragma once
// A stickman's aim point and weapon pivot; controllers aim only by moving its target.
#include "engine/core/math.h"
#include "engine/scene/component.h"

class AimHelper : public engine::Component {
 public:
  engine::Vec3 target;  // world point aimed at
};
