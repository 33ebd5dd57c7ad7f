#include "game/tuning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace {

constexpr const char* kTuningFile = "tuning.json";

std::string LeastText(double least) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", least);
  return buf;
}

// One value of the table: the default is kept, with a line in `errors`, when `v` is no number of the
// field's kind or lies below `least`.
template <class T>
void ReadValue(const nlohmann::json& v, const char* key, T& field, double least, std::vector<std::string>* errors) {
  auto fail = [&](const std::string& what) {
    if (errors) errors->push_back(std::string(key) + ": " + what + "; the default is kept");
  };
  if constexpr (std::is_same_v<T, int>) {
    if (!v.is_number_integer()) return fail("is not a whole number");
  } else {
    if (!v.is_number()) return fail("is not a number");
  }
  const double d = v.get<double>();
  if (!(d >= least)) return fail("must be at least " + LeastText(least));
  if constexpr (std::is_same_v<T, int>) {
    if (d > 1e9) return fail("is too large");
  }
  field = v.get<T>();
}

}  // namespace

Tuning Tuning::Read(const nlohmann::json& data, std::vector<std::string>* errors) {
  Tuning t;
  if (!data.is_object()) {
    if (errors) errors->push_back("is not a JSON object; every default is kept");
    return t;
  }
  std::set<std::string> known;
#define STICKBRAWL_TUNING_READ(type, name, def, least, description) \
  known.insert(#name);                                              \
  if (auto it = data.find(#name); it != data.end()) ReadValue<type>(*it, #name, t.name, least, errors);
  STICKBRAWL_TUNING(STICKBRAWL_TUNING_READ)
#undef STICKBRAWL_TUNING_READ
  for (const auto& [key, value] : data.items())
    if (!known.count(key) && errors) errors->push_back(key + ": is no tuning value; it is ignored");
  return t;
}

const Tuning& Tuning::Current() {
  static const Tuning current = [] {
    // Tools and tests with an assets folder of their own may have no tuning file: the defaults are
    // the game as it is meant to play.
    if (!engine::Resources::Exists(kTuningFile)) return Tuning{};
    auto data = engine::Resources::LoadJson(kTuningFile);  // reports a file it cannot parse
    if (!data) {
      engine::Log::Error(std::string(kTuningFile) + ": unreadable; every default is kept");
      return Tuning{};
    }
    std::vector<std::string> errors;
    Tuning t = Read(*data, &errors);
    for (const std::string& e : errors) engine::Log::Error(std::string(kTuningFile) + ": " + e);
    return t;
  }();
  return current;
}

float Tuning::EnemyHealth(bool adventure, int adventureID) const {
  return adventure ? enemyHealthAdventure + enemyHealthPerAdventure * adventureID : enemyHealthEndless;
}

float Tuning::EnemyWaveHealth(int wave) const {
  // Added up in whole numbers, then made a float, as the health has always been computed.
  const long long growth = static_cast<long long>(enemyHealthPerWave) * wave;
  return static_cast<float>(std::clamp<long long>(growth, 0, enemyHealthMostGrowth)) + enemyHealthEndless;
}
