// The match's screens drawn in English and in Chinese: every label with text shows it and fits its
// rectangle, nothing of its own panel lies over it, and the texts each screen is for are drawn.
//
// The screens before and around the fight (how-to-play, weapon choice, HUD, pause) are drawn in a real
// window under Xvfb, reached by keys at fixed frames: they do not hang on how the fight goes. The
// revive offer and both results are off-screen frames of headless runs, which repeat frame for frame:
// the human slot is left alone, dies, lets the offer run out, and the round ends. Their frames are
// found through --ui-dump, and every tap is on a button found there. The screenshots stay in the
// build folder (test-tmp/match_screens_drawn) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "engine/prefs/sqlite_prefs.h"
#include "support/screen_check.h"
#include "support/x_display.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using e2e::Pack;
using e2e::ReadJson;
using nlohmann::json;

// A text a screen must show; "{key}" stands for the pack's text of the key.
std::string Fill(const std::string& pattern, const json& pack) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const size_t end = pattern[i] == '{' ? pattern.find('}', i) : std::string::npos;
    if (end == std::string::npos) {
      out += pattern[i];
      continue;
    }
    out += pack.value(pattern.substr(i + 1, end - i - 1), "");
    i = end;
  }
  return out;
}

struct Screen {
  std::string name;   // the screenshot is NAME-LANG.png, its dump NAME-LANG.json
  std::string panel;  // the widgets of the screen itself
  std::vector<std::string> texts;
};

void CheckDrawn(const std::string& shot, const std::string& dump, const Screen& s, const json& pack) {
  ScreenCheckResult res = CheckLabels(shot, dump);
  EXPECT_TRUE(res.Problems().empty()) << ::testing::PrintToString(res.Problems());
  const std::vector<std::string> covered = CoveredWithin(dump, s.panel);
  EXPECT_TRUE(covered.empty()) << ::testing::PrintToString(covered);
  std::set<std::string> drawn;
  for (const LabelCheck& l : res.labels)
    if (l.problem.empty()) drawn.insert(l.text);
  for (const std::string& pattern : s.texts) {
    const std::string text = Fill(pattern, pack);
    EXPECT_TRUE(drawn.count(text)) << "\"" << text << "\" (" << pattern << ") is not drawn; see " << shot;
  }
}

const json* Find(const json& dump, const std::string& kind, const std::string& text, const std::string& under = "") {
  for (const json& w : dump)
    if (w.value("kind", "") == kind && w.value("text", "") == text && w.value("path", "").rfind(under, 0) == 0 &&
        (kind != "button" || w.value("interactable", false)))
      return &w;
  return nullptr;
}

// Headless runs from the first frame, each replaying the taps so far: the widgets and the picture of
// the frame asked for.
class Walk {
 public:
  Walk(fs::path dir, std::string tag, int lang) : dir_(std::move(dir)), tag_(std::move(tag)), lang_(lang) {}

  json At(int frame) {
    const std::string base = (dir_ / "runs" / (tag_ + "-" + std::to_string(++runs_))).string();
    last_ = {base + ".png", base + ".json"};
    std::vector<std::string> args = {
        "--headless",          "--today",  e2e::kNoRewardDue, "--lang",   std::to_string(lang_),
        "--screenshot",        last_.shot, "--ui-dump",       last_.dump, "--at-frame",
        std::to_string(frame), "--prefs",  base + ".db"};
    if (!script_.empty()) {
      std::ofstream(base + ".txt") << script_;
      args.insert(args.end(), {"--input", base + ".txt"});
    }
    auto r = e2e::RunProgram(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    frame_ = frame;
    return ReadJson(last_.dump);
  }
  // Taps the middle of `w` on the frame last looked at.
  void Tap(const json& w) {
    const int x = static_cast<int>(w["x"].get<double>() + w["w"].get<double>() / 2);
    const int y = static_cast<int>(w["y"].get<double>() + w["h"].get<double>() / 2);
    script_ += std::to_string(frame_) + " tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
  }
  void Retag(std::string tag) {
    tag_ = std::move(tag);
    runs_ = 0;
  }
  // Keeps the last frame looked at as the screenshot NAME.png and its dump NAME.json.
  std::pair<std::string, std::string> Keep(const std::string& name) const {
    const std::string shot = (dir_ / (name + ".png")).string(), dump = (dir_ / (name + ".json")).string();
    fs::copy_file(last_.shot, shot, fs::copy_options::overwrite_existing);
    fs::copy_file(last_.dump, dump, fs::copy_options::overwrite_existing);
    return {shot, dump};
  }

 private:
  struct Files {
    std::string shot, dump;
  };
  fs::path dir_;
  std::string tag_, script_;
  int lang_ = 0, frame_ = 0, runs_ = 0;
  Files last_;
};

// Three minutes and more of a fight in which the human slot does nothing: it has died long before.
constexpr int kLastLook = 12000;

// The first frame that shows the widget at `path`: `hint` when it does (a frame found before on the
// same run in another language), else the first of from, from + step, ...
int FirstShowing(Walk& walk, const std::string& path, int from, int step, int hint, json* dump) {
  if (hint > 0 && e2e::Shows(*dump = walk.At(hint), path)) return hint;
  for (int f = from; f <= kLastLook; f += step)
    if (e2e::Shows(*dump = walk.At(f), path)) return f;
  ADD_FAILURE() << path << " is never shown";
  return -1;
}

constexpr int kMenuUp = 90;  // the menu's buttons have slid in
const std::string kOfferBox = "UI/PanelWatchToContinue/panel/box", kResultBox = "UI/Ingame/PostGame/box";

TEST(MatchScreensDrawn, EveryLabelOfTheMatchsScreensIsDrawnWholeInEnglishAndChinese) {
  if (!HaveTool("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (xvfb)";
  if (!fs::exists(STICKBRAWL_BINARY)) GTEST_SKIP() << "build the stickbrawl program first: " << STICKBRAWL_BINARY;
  const fs::path dir = fs::path(STICKBRAWL_TEST_TMP) / "match_screens_drawn";
  fs::remove_all(dir);
  fs::create_directories(dir / "runs");
  const std::vector<std::pair<std::string, int>> langs = {{"en", 0}, {"zh", 1}};
  std::vector<json> packs;
  for (const auto& [lang, index] : langs) {
    packs.push_back(Pack(lang));
    ASSERT_TRUE(packs.back().is_object()) << lang;
  }

  // The window's store owns two weapons, so the weapon choice comes after the how-to-play card.
  const std::string armed = (dir / "runs" / "armed.db").string();
  engine::SqlitePrefs::Open(armed, nullptr)->SetString("UnlockedItemData", "Weapon1:Weapon4");

  struct WindowScreen {
    Screen screen;
    int frame;
    const char* input;  // keys from the menu: Enter on endless, on the card's start, on the choice's start
  };
  const std::vector<WindowScreen> windowed = {
      {{"howtoplay", "UI/Ingame/Pregame/HowToPlay", {"{howtoplay}", "{moveandaim}", "{controlleft}", "{startgamenow}"}},
       100,
       "60 press return\n"},
      {{"selectweapon",
        "UI/Ingame/Pregame/SelectWeapon",
        {"{selectweapon}", "{selecttoequip}", "{noweapon}", "{level}1"}},
       110,
       "60 press return\n80 press return\n"},
      // The countdown has begun: its first number pops in the middle (looked at while it is bright).
      {{"hud", "UI/Ingame/Inplay", {"{youhere}", "{enemyhere} 2", "1 {wavethis}"}},
       106,
       "60 press return\n80 press return\n100 press return\n"},
      {{"pause", "UI/Ingame/Pause", {"{pausegame}", "{on}", "{continue}"}},
       150,
       "60 press return\n80 press return\n100 press return\n125 press escape\n"},
  };
  // All windows at once, while the headless runs go on: they pace themselves to the clock and take
  // their keys by frame, so a busy machine only makes them slower.
  XDisplay xd((dir / "xvfb.txt").string());
  ASSERT_FALSE(xd.display().empty()) << "Xvfb did not start";
  std::vector<Child> windows(langs.size() * windowed.size());
  for (size_t l = 0; l < langs.size(); ++l)
    for (size_t i = 0; i < windowed.size(); ++i) {
      const WindowScreen& w = windowed[i];
      const std::string name = w.screen.name + "-" + langs[l].first;
      const std::string base = (dir / name).string(), run = (dir / "runs" / name).string();
      std::ofstream(run + ".txt") << w.input;
      fs::copy_file(armed, run + ".db");
      // Mesa's software drawing of Xvfb on one thread a window: several windows draw at once.
      windows[l * windowed.size() + i].pid = Spawn(
          {STICKBRAWL_BINARY, "--today", e2e::kNoRewardDue, "--lang", std::to_string(langs[l].second), "--frames",
           std::to_string(w.frame + 1), "--input", run + ".txt", "--screenshot", base + ".png", "--ui-dump",
           base + ".json", "--at-frame", std::to_string(w.frame), "--prefs", run + ".db"},
          {"DISPLAY=" + xd.display(), "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=1"}, run + ".log");
    }

  const Screen revive{"revive", "UI/PanelWatchToContinue", {"{askcontinue}", "{watchvideo}", "{notks}"}};
  const Screen endless{"result_endless",
                       "UI/Ingame/PostGame",
                       {"{gameover}", "{killcount}", "{headshotcount}", "{wavecount}", "{scoreall}", "{coinall}"}};
  const Screen adventure{
      "result_adventure", "UI/Ingame/PostGame", {"{youloose}", "{killcount}", "{gameduration}", "{coinall}"}};
  // Frames found in the first language, tried first in the next: the same taps make the same fight.
  int offerHint = 0, endlessHint = 0, adventureHint = 0;
  for (size_t l = 0; l < langs.size(); ++l) {
    const std::string& lang = langs[l].first;
    const json& pack = packs[l];
    SCOPED_TRACE(lang);
    Walk walk(dir, "endless-" + lang, langs[l].second);
    const json menu = walk.At(kMenuUp);
    Walk adv = walk;
    adv.Retag("adventure-" + lang);

    const json* button = Find(menu, "button", pack.value("endlessgame", ""));
    ASSERT_NE(button, nullptr) << "the menu's endless button";
    walk.Tap(*button);
    json d = walk.At(kMenuUp + 40);
    ASSERT_NE(button = Find(d, "button", pack.value("startgamenow", "")), nullptr) << "the how-to-play card's start";
    walk.Tap(*button);  // nothing owned: no weapon choice, the countdown begins
    // Looks 500 frames apart cannot miss the offer, open for 600.
    int f = FirstShowing(walk, kOfferBox, kMenuUp + 300, 500, offerHint, &d);
    ASSERT_GT(f, 0);
    // The decline comes 1.5 s after the offer opens: if it is not there yet, the offer opened less
    // than 1.5 s ago, and 100 frames on it is there with the offer still open.
    if (!Find(d, "button", pack.value("notks", ""))) d = walk.At(f += 100);
    EXPECT_NE(Find(d, "button", pack.value("notks", "")), nullptr) << "the decline is shown";
    offerHint = f;
    auto [shot, dump] = walk.Keep("revive-" + lang);
    {
      SCOPED_TRACE(shot);
      CheckDrawn(shot, dump, revive, pack);
    }
    // The result panel stays once open; a second on, it has come in whole.
    f = FirstShowing(walk, kResultBox, f, 300, endlessHint, &d);
    ASSERT_GT(f, 0);
    endlessHint = f;
    walk.At(f + 60);
    std::tie(shot, dump) = walk.Keep("result_endless-" + lang);
    {
      SCOPED_TRACE(shot);
      CheckDrawn(shot, dump, endless, pack);
    }

    ASSERT_NE(button = Find(menu, "button", pack.value("adventuregame", "")), nullptr) << "the menu's adventure button";
    adv.Tap(*button);
    d = adv.At(kMenuUp + 10);
    const json* name = Find(d, "label", pack.value("adventure0", ""));
    ASSERT_NE(name, nullptr) << "the first adventure's row";
    std::string row = name->value("path", "");
    row = row.substr(0, row.rfind('/') + 1);
    ASSERT_NE(button = Find(d, "button", "1", row), nullptr) << "level 1 of the first adventure";
    adv.Tap(*button);
    d = adv.At(kMenuUp + 50);
    ASSERT_NE(button = Find(d, "button", pack.value("startgamenow", "")), nullptr) << "the how-to-play card's start";
    adv.Tap(*button);
    f = FirstShowing(adv, kResultBox, 700, 700, adventureHint, &d);
    ASSERT_GT(f, 0);
    adventureHint = f;
    adv.At(f + 60);
    std::tie(shot, dump) = adv.Keep("result_adventure-" + lang);
    {
      SCOPED_TRACE(shot);
      CheckDrawn(shot, dump, adventure, pack);
    }
  }

  for (size_t l = 0; l < langs.size(); ++l)
    for (size_t i = 0; i < windowed.size(); ++i) {
      const Screen& s = windowed[i].screen;
      const std::string name = s.name + "-" + langs[l].first, base = (dir / name).string();
      SCOPED_TRACE(base + ".png");
      ASSERT_EQ(windows[l * windowed.size() + i].Wait(120), 0) << ReadFile((dir / "runs" / name).string() + ".log");
      CheckDrawn(base + ".png", base + ".json", s, packs[l]);
    }
  if (!HasFailure()) fs::remove_all(dir / "runs");
}

}  // namespace
