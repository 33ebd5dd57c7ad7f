#pragma once
// A running engine with the ad layer started on ad units written for the test: the real loader,
// scheduler, bridge and stand-in panel, over a copy of the shipped ad assets whose units are replaced
// by the test's own. The phone's side, when a test wants one, records every call it gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/qel_ad_manager.h"
#include "ads/qel_bridge.h"
#include "ads/qel_init.h"
#include "engine/app/engine.h"
#include "engine/app/platform_side.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace ads_test {

struct Recorded {
  std::string method;
  std::vector<engine::PlatformArg> args;
};

class RecordingSide : public engine::PlatformSide {
 public:
  explicit RecordingSide(std::vector<Recorded>* out) : out_(out) {}
  void Call(const std::string& method, const std::vector<engine::PlatformArg>& args) override {
    out_->push_back({method, args});
  }

 private:
  std::vector<Recorded>* out_;
};

class AdsTest : public ::testing::Test {
 public:
  engine::Engine eng;
  std::vector<Recorded> calls;
  std::filesystem::path root;

  void SetUp() override;
  void TearDown() override;

  // An ad unit of `channel` in file `name`.json.
  void Unit(Channel channel, const std::string& name, const nlohmann::json& fields);
  void UnitText(Channel channel, const std::string& name, const std::string& text);
  void Settings(const nlohmann::json& fields);
  // Starts the ad layer; `phone`: with a recording phone's side, else the desktop's stand-in.
  QelAdManager* Start(Channel channel, bool phone = true);

  // Frames of `frame` real seconds until `seconds` have passed.
  void Run(double seconds, float frame = 0.1f);
  // Calls of `method` the phone's side got.
  int Count(const std::string& method) const;
  std::vector<Recorded> Of(const std::string& method) const;
  // Delivers a callback as the phone's side sends it, at the next frame.
  void Callback(const std::string& method, const std::string& type, const std::string& param);
};

}  // namespace ads_test
