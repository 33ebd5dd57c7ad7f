#pragma once
// A body part's sense of lying on something: every contact of the part goes to the stickman's
// CharacterStanding, which keeps those that hold the part from below (see CharacterStanding).
#include "engine/core/ref.h"
#include "engine/scene/component.h"

class CharacterInformation;
class CharacterStanding;

class PartCheckSupport : public engine::Component {
 public:
  engine::Ref<CharacterInformation> info;
  engine::Ref<CharacterStanding> standing;  // found on the hub's object once before the first frame

  void OnStart() override;
  void OnContactBegin(const engine::Collision& c) override { Report(c); }
  void OnContactStay(const engine::Collision& c) override { Report(c); }

 private:
  void Report(const engine::Collision& c);
};
