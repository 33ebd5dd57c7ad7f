#pragma once
// The adventure selection screen. For now only hidden and shown by the match flow.
#include "ui/game_ui.h"

class AdventureUI : public GameUI {};
