#include "control/controller.h"

void Controller::SetControl(CharacterInformation*, Game*) {}
void Controller::ShowController() {}
void Controller::HideController(bool) {}
