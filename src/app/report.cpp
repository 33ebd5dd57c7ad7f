/*
 * Turns the figures of a run into JSON whose floating-point numbers are finite and bounded. The
 * game fills the shared report from Current; ClampFigures repairs it in place and logs what was
 * wrong, and ToJson builds the object from it without changing it. ToJson clamps silently, so
 * ClampFigures has to be called as well for a bad figure to reach the log.
 */
#include "app/report.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/log.h"

namespace app {

namespace {
// A figure past this is clamped to it: JSON has no NaN or infinity (they would print as null), and
// rounding a huge one would overflow.
constexpr double kFigureLimit = 1e9;

// NaN is tested first because std::clamp would hand it back unchanged. Infinities end up at plus
// or minus the limit.
double Clamped(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -kFigureLimit, kFigureLimit); }
// Rounded so the text stays short and stable.
double Round(double v) { return std::round(Clamped(v) * 1000.0) / 1000.0; }

template <class Json>
void ClampNumbers(Json& j) {
  // Integers are left alone and keep their exact value. Arrays and objects are walked down to
  // their leaves, in place.
  if (j.is_number_float()) {
    j = Clamped(j.template get<double>());
  } else if (j.is_structured()) {
    for (auto& item : j) ClampNumbers(item);
  }
}

// Logs a figure that is not a number as an error and clamps it.
void Check(double& v, const std::string& what) {
  // A finite figure passes even beyond the limit: 5e9 stays in the report unlogged, and ToJson
  // prints it as 1e9.
  if (std::isfinite(v)) return;
  std::ostringstream line;
  line << "report: " << what << " is " << v << ", a physics value out of bounds; reported as " << Clamped(v);
  engine::Log::Error(line.str());
  v = Clamped(v);
}
}  // namespace

// A second call logs nothing new, as the bad figures have been replaced by then. The extra fields
// are not looked at here.
void RunReport::ClampFigures() {
  Check(seconds, "seconds");
  Check(firstKill, "firstKill");
  for (PlayerReport& p : players) {
    std::string slot = "slot " + std::to_string(p.slot) + " ";
    Check(p.damage, slot + "damage");
    Check(p.movedRight, slot + "movedRight");
    Check(p.aliveSeconds, slot + "aliveSeconds");
    Check(p.upright, slot + "upright");
    Check(p.maxBodySpeed, slot + "maxBodySpeed");
    Check(p.longestDown, slot + "longestDown");
    Check(p.offscreenAfterRevive, slot + "offscreenAfterRevive");
  }
}

// The ordered type prints keys in the order they are added, so moving a line here changes the
// text.
nlohmann::ordered_json RunReport::ToJson() const {
  nlohmann::ordered_json j;
  j["seed"] = seed;
  j["frames"] = frames;
  j["seconds"] = Round(seconds);
  j["mode"] = mode;
  j["result"] = result;
  j["waves"] = waves;
  j["coins"] = coins;
  // Made an array explicitly, so that a run without players prints [] and not null.
  nlohmann::ordered_json ps = nlohmann::ordered_json::array();
  for (auto& p : players) {
    ps.push_back(nlohmann::ordered_json{{"slot", p.slot},
                                        {"name", p.name},
                                        {"kills", p.kills},
                                        {"headShots", p.headShots},
                                        {"shots", p.shots},
                                        {"damage", Round(p.damage)},
                                        {"strikes", p.strikes},
                                        {"movedRight", Round(p.movedRight)},
                                        {"aliveSeconds", Round(p.aliveSeconds)},
                                        {"upright", Round(p.upright)},
                                        {"maxBodySpeed", Round(p.maxBodySpeed)},
                                        {"color", p.color},
                                        {"deaths", nlohmann::ordered_json{{"fall", p.deaths[0]},
                                                                          {"punch", p.deaths[1]},
                                                                          {"weapon", p.deaths[2]},
                                                                          {"explosion", p.deaths[3]},
                                                                          {"laser", p.deaths[4]}}},
                                        {"longestDown", Round(p.longestDown)},
                                        {"revives", p.revives},
                                        {"offscreenAfterRevive", Round(p.offscreenAfterRevive)}});
  }
  j["players"] = ps;
  j["firstKill"] = Round(firstKill);
  j["winner"] = winner;
  // Added last: a key that is already in the object replaces that value. The copy is clamped, not
  // rounded, and extra itself stays as it was.
  for (auto& [k, v] : extra.items()) {
    j[k] = v;
    ClampNumbers(j[k]);
  }
  return j;
}

// One instance for the whole process, made on the first call and handed out by reference, so its
// figures stay until something overwrites them.
RunReport& RunReport::Current() {
  static RunReport r;
  return r;
}

}  // namespace app
