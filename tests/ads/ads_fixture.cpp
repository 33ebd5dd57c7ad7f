/*
 * Gives each ad test its own asset folder on disk and steps the engine over it. SetUp builds the
 * folder and makes it the resource root; a test then writes its units and settings and calls
 * Start, which creates the ad layer, so files written later come after its loading. Calls to the
 * phone's side gather in `calls`, which Of and Count read back, while Callback sends messages the
 * other way through the engine's queue.
 */
#include "ads/ads_fixture.h"

#include <fstream>

namespace fs = std::filesystem;

namespace ads_test {

void AdsTest::SetUp() {
  engine::Log::SetQuiet(true);
  engine::Log::ClearLines();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "ads_" + std::string(info->test_suite_name()) + "_" + info->name();
  // Names of parameterised tests hold slashes, which would otherwise split the folder's path into
  // nested ones.
  for (char& c : name)
    if (c == '/') c = '_';
  root = fs::path(STICKBRAWL_TEST_TMP) / name;
  fs::remove_all(root);
  fs::create_directories(root);
  // The shipped ad assets (panel looks, the stand-in's layout), without their units.
  fs::copy(fs::path(STICKBRAWL_SOURCE_DIR) / "assets" / "ads", root / "ads", fs::copy_options::recursive);
  fs::remove_all(root / "ads" / "init");
  fs::create_directories(root / "ads" / "init");
  Settings({{"channel", "NONE"}, {"isRefresh", true}, {"setBannerIntervalTime", 30}, {"isLog", true}});
  engine::Resources::SetRoot(root.string());
}

void AdsTest::TearDown() {
  engine::Resources::SetRoot("");
  // The overload with an error code keeps a failed removal from throwing out of the teardown.
  std::error_code ec;
  fs::remove_all(root, ec);
}

void AdsTest::UnitText(Channel channel, const std::string& name, const std::string& text) {
  fs::path dir = root / "ads" / "init" / QelType::ChannelName(channel);
  fs::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // caller goes on.
  std::ofstream(dir / (name + ".json"), std::ios::binary) << text;
}

void AdsTest::Unit(Channel channel, const std::string& name, const nlohmann::json& fields) {
  UnitText(channel, name, fields.dump());
}

void AdsTest::Settings(const nlohmann::json& fields) { std::ofstream(root / "ads" / "settings.json") << fields.dump(); }

QelAdManager* AdsTest::Start(Channel channel, bool phone) {
  // Set before the ad layer is created, so calls made while it starts are recorded too.
  if (phone) eng.SetPlatformSide(std::make_unique<RecordingSide>(&calls));
  QelAdManager* ads = QelInit::AdManageInit(eng.scene(), channel);
  eng.StepFrame(0.1f);
  return ads;
}

void AdsTest::Run(double seconds, float frame) {
  // Run(0.3) steps at t = 0, 0.1 and 0.2: three frames. The small tolerance stops a sum that
  // rounding left just short of `seconds` from adding another.
  for (double t = 0; t < seconds - 1e-6; t += frame) eng.StepFrame(frame);
}

int AdsTest::Count(const std::string& method) const { return static_cast<int>(Of(method).size()); }

std::vector<Recorded> AdsTest::Of(const std::string& method) const {
  std::vector<Recorded> out;
  for (const Recorded& c : calls)
    if (c.method == method) out.push_back(c);
  return out;
}

void AdsTest::Callback(const std::string& method, const std::string& type, const std::string& param) {
  eng.messages().Post({QelBridge::kObjectName, method, nlohmann::json{{"type", type}, {"param", param}}.dump()});
  eng.StepFrame(0.1f);
}

}  // namespace ads_test
