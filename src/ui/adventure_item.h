#pragma once
// One adventure's row on the adventure screen: its name, its star tally, the stars still needed while
// it is locked, and its level buttons.
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class UILabel;
}

class AdventureUI;
class LevelItem;

class AdventureItem : public engine::Component {
 public:
  std::vector<engine::Ref<LevelItem>> items;  // index = level index
  engine::Ref<engine::UILabel> lbName, lbStarCount, lbRequire;

  // `stars`: the stored value of each level (-1 locked, 0..3 won); `allTimeStar`: the player's total.
  void SetItem(int id, const std::vector<int>& stars, int allTimeStar, int requiredStar, AdventureUI* aui);
};
