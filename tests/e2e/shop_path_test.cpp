// The weapon chosen in the shop is the weapon in hand, by clicks alone on what --ui-dump shows, on a
// store that starts with coins: menu, shop, a weapon of the listing, buy, equip, back, endless, the
// pre-match cards' start buttons; the human is released holding that weapon, the report says so and
// the store holds it owned and equipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "engine/core/log.h"
#include "engine/prefs/sqlite_prefs.h"

namespace {

namespace fs = std::filesystem;
using e2e::English;
using e2e::ReadJson;
using nlohmann::json;

constexpr int kCoins = 5000;
constexpr const char* kWeapon = "Revolver";  // not the listing's first, which is selected at opening
constexpr int kWeaponID = 1;
constexpr int kWeaponPrice = 900;

const json* Button(const json& dump, const std::string& path, const std::string& text) {
  for (const json& w : dump)
    if (w.value("kind", "") == "button" && w.value("interactable", false) && w.value("path", "") == path &&
        (text.empty() || w.value("text", "") == text))
      return &w;
  return nullptr;
}

TEST(ShopPath, AWeaponBoughtAndEquippedInTheShopIsInTheHumansHandsAtTheRelease) {
  const std::string dir = e2e::TempDir("shop-path");
  const std::string preset = dir + "/preset.db";
  {
    engine::Log::SetQuiet(true);
    std::string error;
    std::unique_ptr<engine::Prefs> prefs = engine::SqlitePrefs::Open(preset, &error);
    ASSERT_EQ(error, "");
    prefs->SetInt("UserCoin", kCoins);
    engine::Log::SetQuiet(false);
  }
  // Every run replays the clicks so far on a copy of the preset store.
  std::string script;
  const std::string scriptPath = dir + "/clicks.txt";
  auto freshStore = [&](const std::string& name) {
    const std::string path = dir + "/" + name + ".db";
    fs::copy_file(preset, path, fs::copy_options::overwrite_existing);
    return path;
  };
  int frame = 90;  // the menu's buttons are in
  auto dumpAt = [&](json* out) {
    std::ofstream(scriptPath) << script;
    const std::string dumpPath = dir + "/frame" + std::to_string(frame) + ".json";
    auto r = e2e::RunProgram({"--headless", "--today", e2e::kNoRewardDue, "--input", scriptPath, "--ui-dump", dumpPath,
                              "--at-frame", std::to_string(frame), "--prefs",
                              freshStore("run" + std::to_string(frame))});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    *out = ReadJson(dumpPath);
    ASSERT_TRUE(out->is_array()) << dumpPath;
  };
  auto click = [&](const json& dump, const std::string& path, const std::string& text) {
    const json* b = Button(dump, path, text);
    ASSERT_NE(b, nullptr) << "no button " << path << " \"" << text << "\" at frame " << frame;
    script += std::to_string(frame) + " tap " +
              std::to_string(static_cast<int>((*b)["x"].get<double>() + (*b)["w"].get<double>() / 2)) + " " +
              std::to_string(static_cast<int>((*b)["y"].get<double>() + (*b)["h"].get<double>() / 2)) + "\n";
  };

  struct Step {
    const char* what;
    std::string path, text;  // the button to click
    std::string shows;       // a path shown once the click is taken, or ""
    std::string label;       // ... with this text, or "" for any
  };
  const std::string details = "UI/Shop/box/details/";
  const std::vector<Step> steps = {
      {"the shop", "UI/Menu/Shop", English("shop"), details + "buy/grid/Coin", ""},
      {"the weapon", "UI/Shop/box/list/grid/ShopItemEntry", kWeapon, details + "name", kWeapon},
      {"buy", details + "buy/grid/Coin", std::to_string(kWeaponPrice), details + "use/Equip", ""},
      {"equip", details + "use/Equip", English("equip"), details + "using", ""},
      {"back", "UI/Shop/box/Back", "", "UI/Menu/Endless", ""},
      {"endless", "UI/Menu/Endless", English("endlessgame"), "UI/Ingame/Pregame/HowToPlay/card/Start", ""},
      {"how to play read", "UI/Ingame/Pregame/HowToPlay/card/Start", "",
       "UI/Ingame/Pregame/SelectWeapon/card/list/grid/SelectWeaponEntry/tick", ""},
  };
  json dump;
  ASSERT_NO_FATAL_FAILURE(dumpAt(&dump));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_NO_FATAL_FAILURE(click(dump, s.path, s.text));
    frame += 30;  // the click is taken and the screen's pop-in over
    ASSERT_NO_FATAL_FAILURE(dumpAt(&dump));
    bool found = false;
    for (const json& w : dump)
      found |= w.value("path", "") == s.shows && (s.label.empty() || w.value("text", "") == s.label);
    EXPECT_TRUE(found) << s.shows << " " << s.label;
  }
  EXPECT_FALSE(e2e::Shows(dump, "UI/Shop")) << "the shop is closed";

  // The card's start, then the countdown of 2.75 s and some play.
  ASSERT_NO_FATAL_FAILURE(click(dump, "UI/Ingame/Pregame/SelectWeapon/card/Start", ""));
  std::ofstream(scriptPath) << script;
  const std::string last = freshStore("last");
  auto run = e2e::RunProgram({"--headless", "--today", e2e::kNoRewardDue, "--input", scriptPath, "--frames",
                              std::to_string(frame + 200), "--report", "--prefs", last});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json report = json::parse(run.out, nullptr, false);
  EXPECT_EQ(report.value("mode", ""), "endless") << run.out;
  EXPECT_EQ(report.value("startWeapon", -2), kWeaponID) << run.out;

  engine::Log::SetQuiet(true);
  std::string error;
  std::unique_ptr<engine::Prefs> prefs = engine::SqlitePrefs::Open(last, &error);
  engine::Log::SetQuiet(false);
  ASSERT_EQ(error, "");
  EXPECT_EQ(prefs->GetString("UnlockedItemData", ""), ":Weapon" + std::to_string(kWeaponID));
  EXPECT_EQ(prefs->GetInt("UsingWeapon", -2), kWeaponID);
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
