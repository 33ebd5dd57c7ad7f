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
  float punchRange = 1.2f;
  float gunRange = 6;
  float rangeDelta = 0.3f;  // relative width of the preferred distance band
  float startDelay = 2;     // idle seconds before it starts acting
  std::vector<engine::Ref<CharacterInformation>> listEnemy;  // may hold itself; always skipped
  std::vector<DamageInfomation> damageInfos;  // one per listEnemy entry, same order
  engine::Ref<CharacterInformation> info;

  // Takes the enemy list, starts a fresh damage memory (all zero) and draws rangeDelta in 0.2..0.5.
  void RegisterEnemies(const std::vector<engine::Ref<CharacterInformation>>& inputList);
  void ResetDelay() { startDelay = 2; }

  void OnCreate() override;
};
