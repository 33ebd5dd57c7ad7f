#pragma once
// Widens or restricts which layers the UI camera of its own object gives touches to, for the
// controls of a notice: all layers while the notice allows it, layer 0 alone otherwise.
#include "engine/scene/component.h"

class RayNew : public engine::Component {
 public:
  void onShow();
  void onClose();
};
