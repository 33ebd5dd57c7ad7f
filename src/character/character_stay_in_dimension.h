#pragma once
// Keeps an object in the arena plane x = 0 and/or turned within it, after every frame.
#include "engine/scene/component.h"

class CharacterStayInDimension : public engine::Component {
 public:
  enum class Type { position = 0, rotation = 1, positionAndRotation = 2 };
  Type type = Type::position;

  void OnAfterFrame() override;
};
