// The options screen driven as a player would, only by clicks on what the UI dump shows: the language
// arrow relabels every fixed label of the menu (English to Chinese and back, none left empty), and the
// sound switch is still off in the next run of the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace {

using e2e::Pack;
using e2e::ReadJson;
using e2e::RunProgram;
using nlohmann::json;


// A run of the program that clicks `clicks` (frame and the path of the widget, found in the dump of
// the run before) and dumps frame `at`.
class Walk {
 public:
  explicit Walk(const std::string& name) : dir_(e2e::TempDir(name)) {}

  // The dump of frame `at` after every click so far; empty when the run failed.
  json DumpAt(int at) {
    const std::string dump = dir_ + "/frame" + std::to_string(at) + ".json", script = dir_ + "/input.txt";
    std::ofstream(script) << script_;
    auto r = RunProgram({"--headless", "--today", e2e::kNoRewardDue, "--input", script, "--ui-dump", dump, "--at-frame",
                         std::to_string(at), "--prefs", dir_ + "/walk" + std::to_string(runs_++) + ".db"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadJson(dump);
  }
  // Clicks the middle of the widget at `path` in `dump` on frame `frame`.
  bool Click(const json& dump, const std::string& path, int frame) {
    for (const json& w : dump)
      if (w.value("path", "") == path && w.value("interactable", false)) {
        const int x = static_cast<int>(w["x"].get<double>() + w["w"].get<double>() / 2);
        const int y = static_cast<int>(w["y"].get<double>() + w["h"].get<double>() / 2);
        script_ += std::to_string(frame) + " tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
        return true;
      }
    ADD_FAILURE() << "no button to press at " << path;
    return false;
  }
  const std::string& dir() const { return dir_; }
  const std::string& script() const { return script_; }  // the clicks so far, as an --input file

 private:
  std::string dir_;
  std::string script_;
  int runs_ = 0;
};

// Label path to its text, for the labels below `prefix`.
std::map<std::string, std::string> Labels(const json& dump, const std::string& prefix) {
  std::map<std::string, std::string> out;
  for (const json& w : dump)
    if (w.value("kind", "") == "label" && w.value("path", "").rfind(prefix, 0) == 0)
      out[w["path"].get<std::string>()] = w.value("text", "");
  return out;
}

// The pack keys whose English text is `text` (several may share one); none for a coin count or the
// game's name.
std::vector<std::string> KeysOf(const json& english, const std::string& text) {
  std::vector<std::string> out;
  for (auto& [key, value] : english.items())
    if (value.is_string() && value.get<std::string>() == text && key != "languagename") out.push_back(key);
  return out;
}

// The text is the pack's text of one of `keys`.
bool OneOf(const json& pack, const std::vector<std::string>& keys, const std::string& text) {
  for (const std::string& k : keys)
    if (pack.value(k, "") == text) return true;
  return false;
}

// Frames: the menu is up at 90; a screen opened by a click is up 30 frames later.
constexpr int kMenuUp = 90, kStep = 30;

TEST(OptionsWalk, LanguageArrowRelabelsEveryFixedLabelOfTheMenuAndBack) {
  const json en = Pack("en"), zh = Pack("zh");
  ASSERT_TRUE(en.is_object() && zh.is_object());
  Walk walk("options-language");
  int frame = kMenuUp;
  json menu = walk.DumpAt(frame);
  const auto english = Labels(menu, "UI/Menu/");
  std::map<std::string, std::vector<std::string>> keys;  // path of a fixed label to its possible keys
  for (const auto& [path, text] : english)
    if (auto k = KeysOf(en, text); !k.empty()) keys[path] = k;
  ASSERT_GE(keys.size(), 2u) << "the menu shows its mode buttons' words";

  // Options, then the arrow on to the next language (Chinese), then close.
  for (const char* path : {"UI/Menu/Options", "UI/Options/box/Language/Next", "UI/Options/box/Close"}) {
    ASSERT_TRUE(walk.Click(menu, path, frame));
    frame += kStep;
    menu = walk.DumpAt(frame);
    if (std::string(path) == "UI/Menu/Options") {
      EXPECT_EQ(Labels(menu, "UI/Options/")["UI/Options/box/title"], en["options"]);
      EXPECT_EQ(Labels(menu, "UI/Options/")["UI/Options/box/Language/name"], en["languagename"]);
    }
  }
  EXPECT_TRUE(Labels(menu, "UI/Options/").empty()) << "the options closed";
  auto chinese = Labels(menu, "UI/Menu/");
  for (const auto& [path, text] : english) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(chinese.count(path)) << "the label went";
    if (!text.empty()) {
      EXPECT_FALSE(chinese[path].empty()) << "drawn empty in Chinese";
    }
    if (keys.count(path)) {
      EXPECT_TRUE(OneOf(zh, keys[path], chinese[path])) << chinese[path] << " is not the Chinese of " << text;
    }
  }

  // And back: the previous-language arrow from Chinese is English again, every label as at first.
  for (const char* path : {"UI/Menu/Options", "UI/Options/box/Language/Prev", "UI/Options/box/Close"}) {
    ASSERT_TRUE(walk.Click(menu, path, frame));
    frame += kStep;
    menu = walk.DumpAt(frame);
  }
  auto again = Labels(menu, "UI/Menu/");
  for (const auto& [path, key] : keys) EXPECT_EQ(again[path], english.at(path)) << path;
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(walk.dir());
}

TEST(OptionsWalk, SoundSwitchedOffStaysOffInTheNextRun) {
  const json en = Pack("en");
  Walk walk("options-persist");
  json menu = walk.DumpAt(kMenuUp);
  ASSERT_TRUE(walk.Click(menu, "UI/Menu/Options", kMenuUp));
  const std::string open = walk.script();
  json options = walk.DumpAt(kMenuUp + kStep);
  EXPECT_EQ(Labels(options, "UI/Options/")["UI/Options/box/Sound/Switch/state"], en["on"]);
  ASSERT_TRUE(walk.Click(options, "UI/Options/box/Sound/Switch", kMenuUp + kStep));

  // Both clicks on one store; then a new run on that store only opens the options.
  const std::string store = walk.dir() + "/kept.db", script = walk.dir() + "/off.txt";
  std::ofstream(script) << walk.script();
  auto off = RunProgram({"--headless", "--today", e2e::kNoRewardDue, "--input", script, "--frames",
                         std::to_string(kMenuUp + 2 * kStep), "--prefs", store});
  ASSERT_EQ(off.exitCode, 0) << off.err;
  std::ofstream(script, std::ios::trunc) << open;
  const std::string dump = walk.dir() + "/reopened.json";
  auto again = RunProgram({"--headless", "--today", e2e::kNoRewardDue, "--input", script, "--ui-dump", dump,
                           "--at-frame", std::to_string(kMenuUp + kStep), "--prefs", store});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  auto labels = Labels(ReadJson(dump), "UI/Options/");
  EXPECT_EQ(labels["UI/Options/box/Sound/Switch/state"], en["off"]);
  EXPECT_EQ(labels["UI/Options/box/Music/Switch/state"], en["on"]);
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(walk.dir());
}

}  // namespace
