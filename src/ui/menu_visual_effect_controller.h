#pragma once
// The demo fight behind the menu: computer stickmen on a demo arena, running while the menu shows,
// frozen and hidden during a match.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

class CharacterInformation;
class Game;
class Map;

class MenuVisualEffectController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> visualObject;
  std::vector<engine::Ref<CharacterInformation>> demoPlayers;
  engine::Ref<Map> demoMap;
  std::vector<engine::Color> playerColors;
  engine::Ref<Game> game;
  std::vector<engine::Ref<engine::GameObject>> topPanel;  // screens that cover the menu

  void Show(bool start);
  void Hide();
  // Demo stickmen stay quiet while a screen covers the menu.
  bool CanPlaySound() const;
};
