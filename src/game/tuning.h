#pragma once
// The match's balance numbers in one table: each has its name in assets/tuning.json, its default (the
// value the game plays with when the file does not say otherwise), the least value it may take and a
// line on what it does. The file is read once, on first use; a value it cannot use (not a number, a
// fraction where a whole number belongs, below its least value) is reported with the key and the
// default kept, and so is a key the table does not know.
//
// Per-template numbers (a weapon's spread, the camera's torque, a stickman's reach) live in the
// templates instead; this table holds what belongs to the match as a whole.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// X(type, name, default, least, description)
#define STICKBRAWL_TUNING(X)                                                                                     \
  /* health */                                                                                                   \
  X(float, humanHealthAdventure, 175, 1, "the human's health in an adventure level")                             \
  X(float, humanHealthEndless, 240, 1, "the human's health in the endless mode, every wave")                     \
  X(float, humanDamageTaken, 0.75f, 0, "share of the damage the human takes")                                    \
  X(float, enemyHealthAdventure, 100, 1, "an opponent's health in the first adventure")                          \
  X(float, enemyHealthPerAdventure, 7, 0, "added to it for every adventure after the first")                     \
  X(float, enemyHealthEndless, 150, 1, "an opponent's health in the first endless wave")                         \
  X(int, enemyHealthPerWave, 11, 0, "added to it for every wave after the first")                                \
  X(int, enemyHealthMostGrowth, 100, 0, "the most the waves add to it")                                          \
  X(float, demoHealth, 500, 1, "health of the stickmen fighting behind the menu")                                \
  /* score and coins */                                                                                          \
  X(int, scorePerKill, 100, 0, "endless score of a kill")                                                        \
  X(int, scorePerHeadShot, 10, 0, "endless score of a head shot")                                                \
  X(int, scorePerWave, 500, 0, "endless score of a cleared wave")                                                \
  X(int, scorePerCoin, 5, 1, "endless score that pays one coin (rounded to the nearest coin)")                   \
  X(int, adventureCoinsPerKill, 30, 0, "coins of a kill in a won adventure level")                               \
  X(int, adventureTimeBonus, 70, 0, "coins for winning a level quickly")                                         \
  X(float, adventureBonusFullUntil, 15, 0, "seconds a level may take with the whole time bonus")                 \
  X(float, adventureBonusFadeSeconds, 15, 0.001f, "seconds after those over which the bonus fades out")          \
  /* match flow */                                                                                               \
  X(float, countStep, 0.75f, 0, "seconds between 3, 2 and 1 of the countdown")                                   \
  X(float, messageSeconds, 0.5f, 0, "seconds a message in the middle of the screen fades over")                  \
  X(float, resultSeconds, 3, 0, "seconds the result message fades over")                                         \
  X(float, resultHold, 2.5f, 0, "seconds from the result message to the result panel")                           \
  X(float, computerStartDelay, 2, 0, "seconds the computer opponents stand still at the start of a round")       \
  X(float, reviveOfferDelay, 0.5f, 0, "seconds from the human's death to the revive offer")                      \
  X(float, reviveCountSeconds, 10, 0.001f, "seconds the revive offer waits for an answer")                       \
  X(float, reviveDeclineShownAt, 8.5f, 0, "seconds left on the offer when its decline control shows")            \
  X(float, reviveLift, 12, 0, "height above its place the revived stickman drops in from")                       \
  X(float, reviveSpawnDrop, 0.5f, 0, "height over a spawn point it drops from if the lift would not land")       \
  X(float, reviveClearance, 1.2f, 0, "room round that spawn point no other body may take up")                    \
  X(float, immortalSeconds, 5, 0, "seconds of immortality of the power-up and after a revive")                   \
  X(float, freezeSeconds, 3, 0, "seconds the freeze power-up holds the others still")                            \
  X(float, waveSlowScale, 0.5f, 0.001f, "time scale of the slow motion after a cleared wave")                    \
  X(float, waveSlowStepsPerSecond, 120, 1, "physics steps per game second during that slow motion")              \
  X(float, waveSlowSeconds, 1, 0, "real seconds the slow motion lasts")                                          \
  X(float, mapSlideSeconds, 0.8f, 0, "seconds the next wave's map slides in")                                    \
  X(float, mapSlideFrom, -100, -1e6f, "where along the arena (world z) it slides in from")                       \
  /* drops */                                                                                                    \
  X(float, weaponDropEvery, 18, 0.001f, "seconds between two weapon drops")                                      \
  X(float, weaponDropSpin, 1000000, 0, "spin given to a dropped weapon as it falls (angular acceleration)")      \
  X(float, crateChance, 15, 0, "percent of waves and levels in which exploding crates fall")                     \
  X(float, firstCrate, 5, 0, "seconds from the start of such a round to its first crate")                        \
  X(float, crateEvery, 1.5f, 0.001f, "seconds between two crates")                                               \
  X(float, crateDropHeight, 6, -1e6f, "height the crates fall from")                                             \
  X(int, crateSpread, 10, 0, "crates fall at a whole z from -this up to this (not included)")                    \
  /* jumping and the computer opponents */                                                                       \
  X(float, coyoteTime, 0.2f, 0, "seconds a ground jump is still allowed after leaving the ground")               \
  X(float, computerJumpEvery, 0.2f, 0, "least seconds between two jumps of a computer opponent")                 \
  X(float, computerWallMemory, 0.4f, 0, "a wall touched this many seconds ago makes a running opponent jump")    \
  X(float, edgeLookAhead, 1, 0, "how far ahead of a computer-driven stickman the footing must go on")            \
  X(float, edgeStopTime, 0.5f, 0, "seconds of its speed it slides on once it stops pushing: adds to that")       \
  X(float, edgeBrakeAbove, 0.3f, 0, "at an edge it pushes back while sliding towards it faster than this")       \
  X(float, edgeLandingDepth, 40, 0, "a landing farther down than this is no footing")                            \
  X(float, edgeJumpAt, 1, 0, "how near a gap has to be before it jumps it")                                      \
  X(float, edgeJumpPastGoal, 2.5f, 0, "a jump that lands farther past what it went for does not get there")      \
  X(float, edgeLandingSlack, 1, 0, "a flight this much shorter than foreseen must still come down on footing")   \
  X(float, edgeRetreatRoom, 2.5f, 0, "a run away from a fight stops this far before an edge: room to be hit")    \
  X(float, edgePatience, 6, 0, "seconds held at a gap before any jump that lands across will do")                \
  X(float, edgeJumpRise, 2.3f, 0.001f, "how high a stickman's jump from the ground lifts its body")              \
  X(float, edgeJumpApex, 0.47f, 0.001f, "seconds that jump rises")                                               \
  X(float, edgeAirJumpRise, 1.9f, 0.001f, "how high its air jump lifts it")                                      \
  X(float, edgeAirJumpApex, 0.45f, 0.001f, "seconds the air jump rises")                                         \
  X(float, edgeAirJumpAfter, 0.25f, 0, "seconds after a jump at a gap that its air jump is counted on")          \
  X(float, edgeFallGravity, 13, 0.001f, "how fast a falling stickman speeds up (units/s each second)")           \
  X(float, edgeRunSpeed, 6.7f, 0.001f, "a stickman's running speed, on the ground and in the air")               \
  X(float, edgeAirPush, 4, 0, "how fast the run changes its speed in the air (units/s each second)")             \
  X(float, edgeStandHeight, 1.2f, 0, "height of a standing stickman's main body above its feet")                 \
  X(float, lowestWeapon, -6.5f, -1e6f, "loose weapons below this height are not gone for")                       \
  X(float, computerWeaponReach, 1000, 0, "farther loose weapons are not gone for by the opponents")              \
  X(float, computerFirstCheck, 3, 0, "seconds to an opponent's first look at who hurt it most")                  \
  X(float, computerCheckEvery, 2, 0.001f, "seconds between two such looks")                                      \
  X(float, computerPunchBackOff, 0.5f, 0, "seconds after a strike an unarmed opponent keeps a doubled distance") \
  X(float, computerBandLeast, 0.2f, 0, "least relative width of an opponent's distance band (drawn per match)")  \
  X(float, computerBandMost, 0.5f, 0, "most relative width of that band")                                        \
  X(int, computerJumpPerMille, 3, 0, "frames in a thousand in which an opponent jumps for no reason")            \
  X(int, demoJumpPerMille, 6, 0, "frames in a thousand in which a menu stickman jumps once more")                \
  X(int, attackJumpPerMille, 3, 0, "attacks in a thousand that an opponent starts with a jump")

struct Tuning {
#define STICKBRAWL_TUNING_FIELD(type, name, def, least, description) type name = def;
  STICKBRAWL_TUNING(STICKBRAWL_TUNING_FIELD)
#undef STICKBRAWL_TUNING_FIELD

  // assets/tuning.json over the defaults, read on the first call; the defaults alone when the file
  // is missing.
  static const Tuning& Current();

  // `data` over the defaults. Each value it cannot use, and each key it does not know, adds a line to
  // `errors` ("key: what") and keeps the default; data that is no object keeps every default.
  static Tuning Read(const nlohmann::json& data, std::vector<std::string>* errors = nullptr);

  // Maximum health by mode, the endless opponents' by wave (0 is the first wave).
  float HumanHealth(bool adventure) const { return adventure ? humanHealthAdventure : humanHealthEndless; }
  float EnemyHealth(bool adventure, int adventureID) const;
  float EnemyWaveHealth(int wave) const;
};
