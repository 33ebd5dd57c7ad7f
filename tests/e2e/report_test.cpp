// The report never prints null or a non-finite number, and its fields keep their order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/report.h"
#include "engine/core/log.h"

namespace {

TEST(RunReportTest, NonFiniteFiguresAreLoggedAndClamped) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  app::RunReport r;
  app::PlayerReport p;
  p.slot = 2;
  p.damage = 12.5;
  p.maxBodySpeed = inf;
  p.upright = nan;
  p.movedRight = -inf;
  r.players.push_back(p);
  r.extra["blast"] = nan;

  // Earlier lines are dropped first, so the count below sees only what ClampFigures logs.
  engine::Log::ClearLines();
  engine::Log::SetQuiet(true);
  r.ClampFigures();
  engine::Log::SetQuiet(false);
  int errors = 0;
  for (const auto& line : engine::Log::Lines()) errors += line.level == engine::LogLevel::Error;
  EXPECT_EQ(errors, 3) << "one error line per figure that went wrong";
  EXPECT_TRUE(engine::Log::Contains("slot 2 maxBodySpeed is inf"));

  std::string text = r.ToJson().dump();
  // The JSON library writes a non-finite number as null, so finding that word means a figure
  // slipped through.
  EXPECT_EQ(text.find("null"), std::string::npos) << text;
  auto j = r.ToJson();
  const auto& pj = j["players"][0];
  EXPECT_DOUBLE_EQ(pj["damage"].get<double>(), 12.5);
  EXPECT_TRUE(std::isfinite(pj["maxBodySpeed"].get<double>()));
  // An infinity keeps its sign as a large finite number, while a NaN becomes 0. The bounds of 1e6
  // leave the exact limit open.
  EXPECT_GT(pj["maxBodySpeed"].get<double>(), 1e6);
  EXPECT_LT(pj["movedRight"].get<double>(), -1e6);
  EXPECT_EQ(pj["upright"].get<double>(), 0.0);
  EXPECT_EQ(j["blast"].get<double>(), 0.0);

  // Even without the check, nothing non-finite reaches the text.
  app::RunReport raw;
  // ClampFigures is not called on this report. The player p still holds its infinities and NaN,
  // since the clamp above changed only the copy in r, so ToJson has to deal with them itself.
  raw.seconds = nan;
  raw.players.push_back(p);
  EXPECT_EQ(raw.ToJson().dump().find("null"), std::string::npos);
}

TEST(RunReportTest, FieldsKeepTheirOrder) {
  app::RunReport r;
  r.players.push_back({});
  // The ordered type keeps insertion order. Plain json would sort the keys by name and hide a
  // change of order.
  const nlohmann::ordered_json j = r.ToJson();
  std::string keys;
  // Each key is followed by a space, so the expected strings end in one too.
  for (auto& [k, v] : j.items()) keys += k + " ";
  EXPECT_EQ(keys, "seed frames seconds mode result waves coins players firstKill winner ");
  keys.clear();
  for (auto& [k, v] : j["players"][0].items()) keys += k + " ";
  EXPECT_EQ(keys,
            "slot name kills headShots shots damage strikes movedRight aliveSeconds upright maxBodySpeed color deaths "
            "longestDown revives offscreenAfterRevive ");
  keys.clear();
  for (auto& [k, v] : j["players"][0]["deaths"].items()) keys += k + " ";
  EXPECT_EQ(keys, "fall punch weapon explosion laser ");
}

}  // namespace
