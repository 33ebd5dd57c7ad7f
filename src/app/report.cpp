#include "app/report.h"

#include <cmath>

namespace app {

namespace {
// Rounded so the text stays short and stable.
double Round(double v) { return std::round(v * 1000.0) / 1000.0; }
}  // namespace

nlohmann::ordered_json RunReport::ToJson() const {
  nlohmann::ordered_json j;
  j["seed"] = seed;
  j["frames"] = frames;
  j["seconds"] = Round(seconds);
  j["mode"] = mode;
  j["result"] = result;
  j["waves"] = waves;
  j["coins"] = coins;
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
                  {"color", p.color}});
  }
  j["players"] = ps;
  for (auto& [k, v] : extra.items()) j[k] = v;
  return j;
}

RunReport& RunReport::Current() {
  static RunReport r;
  return r;
}

}  // namespace app
