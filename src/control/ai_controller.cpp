#include "control/ai_controller.h"

void AIController::RegisterEnemies(const std::vector<engine::Ref<CharacterInformation>>&) {}
