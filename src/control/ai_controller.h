#pragma once
// A computer opponent's controller. Its behaviour comes with the fight; for now it sits on each
// stickman, disabled, and takes the enemies and start delay the match flow gives it.
#include <vector>

#include "character/character_health.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

class CharacterInformation;

class AIController : public engine::Component {
 public:
  float startDelay = 2;
  std::vector<DamageInfomation> enemies;
  engine::Ref<CharacterInformation> info;

  void RegisterEnemies(const std::vector<engine::Ref<CharacterInformation>>& players);
};
