#pragma once
// What the daily features are made of, as data: the mission kinds (assets/missions.json: how many
// slots a day has, and per kind its target rule and prize factor) and the daily reward's ladder
// (assets/daily_rewards.json: the coins of each step). Read once, on first use. A value that cannot
// be used is reported with one error line naming the file and the key, and its default is kept: a
// kind keeps its whole default rule, a ladder that is not a list of coin amounts the whole default
// ladder.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct MissionKind {
  int from = 0, to = 1;  // the target is Random(from, to) × step, from ≤ r < to
  float step = 1;
  float prize = 0;  // coins per unit of the target
};

struct DailyData {
  static constexpr int kMissionTypes = 7;
  static constexpr const char* kTypeNames[kMissionTypes] = {"Kill", "Shoot",        "ClearWave", "DealDamage",
                                                            "Run",  "PickUpWeapon", "Headshot"};

  int missionSlots = 3;  // 1 to 7: each slot has a kind of its own
  std::array<MissionKind, kMissionTypes> kinds = {{{18, 30, 1, 50},
                                                   {4, 7, 100, 1.5f},
                                                   {12, 20, 1, 125},
                                                   {6, 10, 1000, 0.12f},
                                                   {18, 30, 100, 0.5f},
                                                   {15, 31, 1, 30},
                                                   {30, 60, 1, 25}}};
  std::vector<int> ladder = {100, 150, 200, 300, 400, 500, 800};  // coins of each step of the daily reward

  // The shipped files over the defaults, read on the first call; the defaults where a file is missing.
  static const DailyData& Current();

  // `data` over what `d` holds. Each value that cannot be used adds a line to `errors` ("key: what").
  static void ReadMissions(const nlohmann::json& data, DailyData& d, std::vector<std::string>* errors);
  static void ReadLadder(const nlohmann::json& data, DailyData& d, std::vector<std::string>* errors);
};
