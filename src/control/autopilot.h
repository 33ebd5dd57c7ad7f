#pragma once
// Plays the human slot with the inputs a person has: it writes the stick's externalValue and presses
// the attack and power-up buttons of Game::instance's playerController, and answers the revive offer.
// It reads only what is on screen: where the stickmen, the loose weapons and the ends of the floors
// are, the health bars, the weapon in its own hand, and whether its stickman is against a wall.
//
// Each frame, while its stickman lives: unarmed, it runs for the nearest loose weapon (jumping when the
// weapon is above it); otherwise it keeps a distance from the nearest living opponent (a gun range
// while armed, close enough to strike while unarmed) and holds the attack button while that opponent
// is in reach; armed and without a hit for closeInAfter seconds, it closes in. It never runs off the
// arena (EdgeProbe): at an edge it stands and fights, and a gap on its way is jumped. It jumps at walls, at opponents
// above it and now and then. It heals under ~35 % health and freezes the others when two of them are near. The first
// revive offer of a match is taken, later ones are declined. The desktop keyboard and mouse are switched off so they do
// not fight it.
//
// Put it on an object that stays active through the match (not the control overlay, which the match
// hides); the program adds it with --autoplay.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

class CharacterInformation;
class Controller;
class DesktopControls;
class Weapon;

class Autopilot : public engine::Component {
 public:
  float punchReach = 1.0f;    // 3D distance of the two bodies at which a strike lands
  float gunRange = 4.5f;      // preferred horizontal distance while armed
  float gunBand = 0.3f;       // relative width of that band
  float fireReach = 9;        // holds the trigger while the opponent is nearer than this along the arena
  float healBelow = 0.35f;    // of the maximum health
  float freezeNear = 3.5f;    // two opponents this near make it freeze them
  float jumpChance = 0.003f;  // per frame, for no reason
  float wallMemory = 0.3f;    // seconds: a wall touched this recently makes it jump
  float jumpEvery = 0.3f;     // least seconds between two jump pushes of the stick
  float healEvery = 1;        // least seconds between two heals (or immortality instead)
  float freezeEvery = 6;      // least seconds between two freezes (one lasts 3)
  float giveUpAfter = 5;      // seconds spent on one weapon before it looks past it (out of reach)
  float declineAfter = 0.5f;  // real seconds it looks at a later revive offer before declining it
  float closeInAfter = 10;    // seconds armed without a hit before it gives up its distance

  // The stick value it wrote last (x = minus the run direction along world z, y = 1 to jump).
  engine::Vec2 stick;
  bool holdingAttack = false;

  void OnFrame() override;
  void OnDisabled() override;

 private:
  Controller* PlayerController() const;
  void Play(Controller& ctrl, CharacterInformation& me);
  void AnswerReviveOffer();
  void SetAttack(Controller& ctrl, bool hold);
  void Write(Controller& ctrl, engine::Vec2 value);
  void Release();
  Weapon* LooseWeaponToChase(engine::Vec3 from) const;
  void UsePowerUps(Controller& ctrl, CharacterInformation& me, int opponentsNear);

  engine::Ref<Controller> controlled_;         // whose buttons it holds
  engine::Ref<DesktopControls> desktop_;       // switched off while it plays
  engine::Ref<CharacterInformation> revived_;  // the stickman it took a revive for
  engine::Ref<Weapon> chased_;                 // the weapon it runs for, and since when
  float sinceChase_ = 0;
  std::vector<engine::Ref<Weapon>> givenUp_;  // weapons it could not reach
  float sinceJump_ = 10;
  float sinceHeal_ = 10;
  float sinceFreeze_ = 10;
  float offerSeen_ = 0;                       // real seconds the revive offer has been open
  float heldAtEdge_ = 0;                      // seconds a run for something has been held at an edge
  engine::Ref<CharacterInformation> hitter_;  // whose hits sinceHit_ counts
  float damageSeen_ = 0;
  float sinceHit_ = 0;
};
