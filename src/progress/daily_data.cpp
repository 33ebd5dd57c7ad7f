/*
 * Lays the values of two JSON files over built-in defaults and hands out the result as one
 * constant object. Current passes a default DailyData through ReadFile, once with ReadMissions and
 * once with ReadLadder. Both readers check a rule or list in full before storing it, so a rejected
 * one leaves the old value in place and adds an error line. ReadFile logs those lines with the
 * file's name and passes over a missing file in silence.
 */
#include "progress/daily_data.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace {

constexpr const char* kMissionFile = "missions.json";
constexpr const char* kLadderFile = "daily_rewards.json";

// True for an integer within [least, most]. A number written with a point, such as 3.0, is a float
// to the JSON library and is turned down.
bool WholeIn(const nlohmann::json& v, long long least, long long most) {
  if (!v.is_number_integer() && !v.is_number_unsigned()) return false;
  // Unsigned first: a huge unsigned value must not wrap to a small signed one.
  if (v.is_number_unsigned()) {
    const unsigned long long n = v.get<unsigned long long>();
    // `most` must not be negative, or its cast would become huge. Once n is at most `most`, the
    // cast of n to signed cannot overflow.
    return n <= static_cast<unsigned long long>(most) && static_cast<long long>(n) >= least;
  }
  const long long n = v.get<long long>();
  return n >= least && n <= most;
}

template <class Fn>
void ReadFile(const char* file, Fn read) {
  if (!engine::Resources::Exists(file)) return;
  auto data = engine::Resources::LoadJson(file);  // reports a file it cannot parse
  if (!data) {
    engine::Log::Error(std::string(file) + ": unreadable; its defaults are kept");
    return;
  }
  std::vector<std::string> errors;
  read(*data, &errors);
  for (const std::string& e : errors) engine::Log::Error(std::string(file) + ": " + e);
}

}  // namespace

void DailyData::ReadMissions(const nlohmann::json& data, DailyData& d, std::vector<std::string>* errors) {
  auto error = [&](const std::string& line) {
    if (errors) errors->push_back(line);
  };
  if (!data.is_object()) {
    error("is no object; every default is kept");
    return;
  }
  if (auto s = data.find("slots"); s != data.end()) {
    if (WholeIn(*s, 1, kMissionTypes))
      d.missionSlots = s->get<int>();
    else
      error("slots: wants a whole number from 1 to 7 (one kind a slot); " + std::to_string(d.missionSlots) + " kept");
  }
  auto kinds = data.find("kinds");
  // Leaving out "kinds" is no error, and a slot count read above stays in force.
  if (kinds == data.end()) return;
  if (!kinds->is_object()) {
    error("kinds: is no object of kind names; every kind keeps its default");
    return;
  }
  for (const auto& [name, rule] : kinds->items()) {
    int type = -1;
    // The position of a name in kTypeNames is also its index in d.kinds, so the two arrays must
    // keep the same order. The match is case-sensitive.
    for (int i = 0; i < kMissionTypes; ++i)
      if (name == kTypeNames[i]) type = i;
    if (type < 0) {
      error("kinds." + name + ": is no mission kind; it is ignored");
      continue;
    }
    constexpr long long kMost = 1'000'000;
    // is_object comes first because value() throws on anything else. A missing key reads as null,
    // which fails the number checks, so it is treated like a wrong type.
    const bool ok = rule.is_object() && WholeIn(rule.value("from", nlohmann::json()), 0, kMost) &&
                    WholeIn(rule.value("to", nlohmann::json()), 1, kMost) &&
                    rule.value("step", nlohmann::json()).is_number() &&
                    rule.value("prize", nlohmann::json()).is_number();
    // Filled apart from d, so a rule that fails a later check leaves no half-changed kind behind.
    MissionKind k;
    if (ok) {
      k.from = rule["from"].get<int>();
      k.to = rule["to"].get<int>();
      k.step = rule["step"].get<float>();
      k.prize = rule["prize"].get<float>();
    }
    // from = to is rejected because the target is drawn from `from` up to but not including `to`,
    // which would leave nothing to draw. The form !(x > 0) also turns away a NaN, for which x <= 0
    // would be false.
    if (!ok || k.from >= k.to || !(k.step > 0) || !std::isfinite(k.step) || !(k.prize >= 0) ||
        !std::isfinite(k.prize)) {
      error("kinds." + name +
            ": wants whole numbers from < to (from 0), a step above 0 and a prize from 0; its default is kept");
      continue;
    }
    d.kinds[type] = k;
  }
}

void DailyData::ReadLadder(const nlohmann::json& data, DailyData& d, std::vector<std::string>* errors) {
  const nlohmann::json* ladder = data.is_object() && data.contains("ladder") ? &data["ladder"] : nullptr;
  bool ok = ladder && ladder->is_array() && !ladder->empty();
  // Stops at the first bad entry, which costs the whole list. The upper limit lets each amount fit
  // the int it is read into below.
  for (size_t i = 0; ok && i < ladder->size(); ++i) ok = WholeIn((*ladder)[i], 0, std::numeric_limits<int>::max());
  if (!ok) {
    if (errors)
      errors->push_back("ladder: wants a list of at least one whole coin amount from 0; the default ladder is kept");
    return;
  }
  // Cleared only after the whole list has passed. The file's ladder replaces the default rather
  // than extending it: [10, 20] leaves two steps, not seven.
  d.ladder.clear();
  for (const auto& v : *ladder) d.ladder.push_back(v.get<int>());
}

const DailyData& DailyData::Current() {
  // A local static is initialised once, even if several threads make the first call together. A
  // file changed later is not read again while the program runs.
  static const DailyData current = [] {
    DailyData d;
    ReadFile(kMissionFile, [&](const nlohmann::json& j, std::vector<std::string>* e) { ReadMissions(j, d, e); });
    ReadFile(kLadderFile, [&](const nlohmann::json& j, std::vector<std::string>* e) { ReadLadder(j, d, e); });
    return d;
  }();
  return current;
}
