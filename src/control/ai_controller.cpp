#include "control/ai_controller.h"

#include "character/character_information.h"
#include "engine/app/engine.h"

void AIController::OnCreate() {
  if (!info) info = GetComponent<CharacterInformation>();
}

void AIController::RegisterEnemies(const std::vector<engine::Ref<CharacterInformation>>& inputList) {
  listEnemy = inputList;
  damageInfos.clear();
  damageInfos.reserve(inputList.size());
  for (const auto& e : inputList) damageInfos.emplace_back(e.get());
  rangeDelta = scene().engine()->random().Range(0.2f, 0.5f);
}
