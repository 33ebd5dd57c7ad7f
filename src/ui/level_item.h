#pragma once
// One level button of an adventure row: a lock while locked; else the level number and up to three
// stars, and a touch area that starts the level.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class UIButton;
class UILabel;
}  // namespace engine

class AdventureUI;

class LevelItem : public engine::Component {
 public:
  int levelID = 0;
  int adventureID = 0;
  engine::Ref<engine::GameObject> locker;  // shown while locked
  engine::Ref<engine::GameObject> opener;  // shown while unlocked
  engine::Ref<engine::GameObject> star1, star2, star3;
  engine::Ref<engine::UILabel> lbName;     // the level number
  engine::Ref<engine::UIButton> boxClick;  // takes taps and the focus only while unlocked
  engine::Ref<AdventureUI> adventureUI;
  bool unlocked = false;

  // The colour of an open level's number.
  static engine::Color NumberColor();

  void SetItem(int adventure, int id, int starCount, bool isUnlocked, AdventureUI* ui);
  // Starts the level if it is unlocked; a locked one does nothing.
  void ClickItem();
};
