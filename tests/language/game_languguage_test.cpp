// Labels follow the stored language: the fixed labels are filled from the selected pack and refilled
// on a language change, with the options' on/off words; missing keys and broken packs read as empty,
// a missing key with one warning; the options step through the languages and wrap round.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_components.h"
#include "language/game_languguage.h"
#include "language/language_components.h"
#include "language/options_ui.h"
#include "progress/persisten_data.h"
#include "support/log_lines.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Field and key of every fixed label, in the order they are filled.
struct Row {
  // The name LabelField looks the label up by, and also the name given to the label's object in
  // WireLabels.
  const char* field;
  const char* key;
};
// Positions matter: tests read labels[0], labels[1], labels[3] and the last one by index, so a new
// row belongs where it leaves those alone. Some keys serve two fields, such as "shop" for lbShop
// and lbShopTitle, so one missing text can empty two labels.
const std::vector<Row> kFixed = {{"lbAdventure", "adventuregame"},
                                 {"lbEndless", "endlessgame"},
                                 {"lbAdventureTitle", "adventuretitle"},
                                 {"lbShop", "shop"},
                                 {"lbDailyMission", "dailymissions"},
                                 {"lbReallyWantToQuit", "reallyquit"},
                                 {"lbKeepPlay", "keepplaying"},
                                 {"lbQuit", "quit"},
                                 {"lbOptionTitle", "options"},
                                 {"lbDailyMissionTitle", "dailymissions"},
                                 {"lbShopTitle", "shop"},
                                 {"lbWeaponTab", "weapontab"},
                                 {"lbPowerUpsTab", "powerupstab"},
                                 {"lbNeedMoreCoin", "needcoinhere"},
                                 {"lbYouHave", "youhave"},
                                 {"lbLevel", "level"},
                                 {"lbDamage", "damage"},
                                 {"lbRateOfFire", "rateoffire"},
                                 {"lbRecoil", "recoil"},
                                 {"lbAmmo", "ammo"},
                                 {"lbYouCanUpGrade", "youcanupgrade"},
                                 {"lbUpgrade", "lbUpgrade"},
                                 {"lbDailyRewardTitle", "dailyreward"},
                                 {"lbClaim", "claim"},
                                 {"lbHowToPlayTitle", "howtoplay"},
                                 {"lbContinue", "continue"},
                                 {"lbMoveAndAim", "moveandaim"},
                                 {"lbHoldAttack", "holdattack"},
                                 {"lbTapJump", "tapjump"},
                                 {"lbBtnBackPack", "backpack"},
                                 {"lbBuyPowerUps", "buypowerups"},
                                 {"lbWinround", "winround"},
                                 {"lbSelectWeapon", "selectweapon"},
                                 {"lbStart", "startgamenow"},
                                 {"lbPausedTitle", "pausegame"},
                                 {"lbSelectWeaponToEquip", "selecttoequip"},
                                 {"lbLikethisgame", "likethisgame"},
                                 {"lbRateus", "likedesc"},
                                 {"lbButtonRate", "ratenow"},
                                 {"lbGameCompleted", "gamecompleted"},
                                 {"lbKills", "killcount"},
                                 {"lbHeadshots", "headshotcount"},
                                 {"lbWaves", "wavecount"},
                                 {"lbScores", "scoreall"},
                                 {"lbCoin", "coinall"},
                                 {"lbNeedHelp", "needhelp"},
                                 {"lbHelpDesc", "shopdesc"},
                                 {"lbToShop", "toshop"},
                                 {"lbKillA", "killcount"},
                                 {"lbTimeA", "gameduration"},
                                 {"lbCoinA", "coinall"},
                                 {"controlLeft", "controlleft"},
                                 {"controlRight", "controlright"},
                                 {"lbAskContinue", "askcontinue"},
                                 {"lbWatchVideo", "watchvideo"},
                                 {"lbNoThanks", "notks"}};

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the next line reads it. Truncating lets a test write the same file again with shorter text.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Four small packs in an assets folder of the test's own: "A" knows every key as "A:key" except
// "quit"; "B" knows every key as "B:key" except "shop", which is a number; "C" and "D" know every key.
// Each names itself under "languagename".
class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Quiet stops the printing only; the lines are still collected, and the tests count and search
    // them.
    engine::Log::SetQuiet(true);
    engine::Log::ClearLines();
    // A fresh store in memory for each test: the language starts at its default, and nothing is
    // left behind for the next test.
    engine.SetPrefs(std::make_unique<engine::MemoryPrefs>());
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name and the process id together make the folder unique, so tests running side by
    // side do not overwrite each other's packs.
    root = fs::path(STICKBRAWL_TEST_TMP) / "language" / (std::string(info->name()) + "." + std::to_string(getpid()));
    fs::remove_all(root);
    for (const std::string name : {"A", "B", "C", "D"}) {
      json p = json::object();
      for (const Row& r : kFixed) p[r.key] = name + ":" + r.key;
      // These two belong to the options and are not in the table of fixed labels, so they are
      // added by hand.
      for (const char* k : {"on", "off"}) p[k] = name + ":" + k;
      p["languagename"] = "Lang" + name;
      if (name == "A") p.erase("quit");
      if (name == "B") p["shop"] = 7;  // not text
      std::string file = name == "A" ? "a" : name == "B" ? "b" : name == "C" ? "c" : "d";
      Write(root / ("language/" + file + ".json"), p.dump());
    }
    // From here on, paths such as "language/a.json" are looked up below the test's folder. The
    // setting outlives the test, so TearDown takes it back.
    engine::Resources::SetRoot(root.string());
  }
  void TearDown() override {
    engine::Resources::SetRoot("");
    PersistenData::OnLanguageChange().Clear();
    engine::Log::SetQuiet(false);
    // After a failure the packs stay on disk to be looked at; the process id in the folder's name
    // keeps them out of a later run's way.
    if (!HasFailure()) fs::remove_all(root);
  }

  // The component is returned before any frame has run. Tests wire labels and options first and
  // then step, because the first frame is what fills the labels.
  GameLanguguage* MakeLanguage(std::vector<std::string> packs = {"language/a.json", "language/b.json"}) {
    auto* g = engine.scene().CreateObject("language")->AddComponent<GameLanguguage>();
    g->languagePacks = std::move(packs);
    return g;
  }
  // One label per fixed field, each on an object of its own.
  std::vector<engine::UILabel*> WireLabels(GameLanguguage& g) {
    std::vector<engine::UILabel*> labels;
    for (const Row& r : kFixed) {
      auto* l = engine.scene().CreateObject(r.field)->AddComponent<engine::UILabel>();
      // LabelField hands back the address of the field itself, so writing through it wires the
      // label. An unknown name gives null, which is reported here and not written through.
      engine::Ref<engine::UILabel>* slot = g.LabelField(r.field);
      EXPECT_NE(slot, nullptr) << r.field;
      if (slot) *slot = l;
      // Added even when the field was not found, so that labels[i] always belongs to kFixed[i].
      labels.push_back(l);
    }
    return labels;
  }
  // Leaves lbLanguage unset, so most tests also run the options without a label for the language's
  // name; the test of the arrows adds one.
  OptionsUI* MakeOptions(GameLanguguage& g) {
    auto* o = engine.scene().CreateObject("options")->AddComponent<OptionsUI>();
    for (auto* f : {&o->lbSound, &o->lbSound2, &o->lbMusic, &o->lbMusic2})
      *f = engine.scene().CreateObject("state")->AddComponent<engine::UILabel>();
    o->sprSound = engine.scene().CreateObject("sw")->AddComponent<engine::UISprite>();
    o->sprMusic = engine.scene().CreateObject("sw")->AddComponent<engine::UISprite>();
    g.options = o;
    return o;
  }
  int ErrorLines() const { return LinesAt(engine::LogLevel::Error); }
  static int LinesAt(engine::LogLevel level) {
    int n = 0;
    // The comparison counts as 0 or 1, so only lines of exactly this level are added, not those
    // above it.
    for (auto& l : engine::Log::Lines()) n += l.level == level;
    return n;
  }

  engine::Engine engine;
  fs::path root;
};

TEST_F(LanguageTest, StartFillsEveryFixedLabelFromTheStoredLanguage) {
  GameLanguguage* g = MakeLanguage();
  auto labels = WireLabels(*g);
  engine.StepFrame();
  for (size_t i = 0; i < kFixed.size(); ++i) {
    // Pack A lacks "quit", so that one label must be empty while the rest read "A:" and their key.
    std::string expected = std::string(kFixed[i].key) == "quit" ? "" : std::string("A:") + kFixed[i].key;
    EXPECT_EQ(labels[i]->text, expected) << kFixed[i].field;
  }
  EXPECT_EQ(ErrorLines(), 0) << "a missing key is not an error";
}

TEST_F(LanguageTest, LanguageChangeRefillsLabelsAndOnOffTextsAtOnce) {
  GameLanguguage* g = MakeLanguage();
  auto labels = WireLabels(*g);
  OptionsUI* o = MakeOptions(*g);
  // Only the sound is switched off; the music is left at its default of on, so the two words and
  // the two switch colours can be told apart.
  PersistenData::SetSound(false);
  engine.StepFrame();
  EXPECT_EQ(o->lbSound->text, "A:off");
  EXPECT_EQ(o->lbMusic2->text, "A:on");

  // The labels are refilled by the listener inside this call, so it must be done by the time
  // SetLanguage returns.
  PersistenData::SetLanguage(1);  // no frame in between
  for (size_t i = 0; i < kFixed.size(); ++i) {
    // In pack B "shop" holds the number 7, which counts as no text: both labels using that key
    // become empty and do not show "7".
    std::string expected = std::string(kFixed[i].key) == "shop" ? "" : std::string("B:") + kFixed[i].key;
    EXPECT_EQ(labels[i]->text, expected) << kFixed[i].field;
  }
  EXPECT_EQ(o->lbSound->text, "B:off");
  EXPECT_EQ(o->lbSound2->text, "B:off");
  EXPECT_EQ(o->lbMusic->text, "B:on");
  EXPECT_EQ(o->lbMusic2->text, "B:on");
  // The sound is off and its switch is grey; the music is on and its switch is green.
  EXPECT_EQ(o->sprSound->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(o->sprMusic->color, engine::Color::FromBytes(38, 147, 40, 255));
}

TEST_F(LanguageTest, MissingKeyIsSaidOncePerPackAndKeyNotOncePerUse) {
  GameLanguguage* g = MakeLanguage();
  WireLabels(*g);
  MakeOptions(*g);
  for (int frame = 0; frame < 3; ++frame) engine.StepFrame();
  // Ends on language 0, so the reads of "fight" that follow go to pack A; pack B gets its turn
  // after the next change.
  for (int language : {1, 0, 1, 0}) PersistenData::SetLanguage(language);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g->UsingPack()["fight"], "");
  PersistenData::SetLanguage(1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g->UsingPack()["fight"], "");
  EXPECT_TRUE(test_support::Logged("language pack language/a.json: no text for \"quit\"; it shows empty"));
  EXPECT_TRUE(test_support::Logged("language pack language/b.json: no text for \"shop\"; it shows empty"));
  EXPECT_TRUE(test_support::Logged("language pack language/a.json: no text for \"fight\"; it shows empty"));
  EXPECT_TRUE(test_support::Logged("language pack language/b.json: no text for \"fight\"; it shows empty"));
  // Two packs with two missing keys each: "quit" and "fight" in A, "shop" and "fight" in B. Two
  // labels use "shop" and the languages were switched several times, yet each pair is said once.
  EXPECT_EQ(LinesAt(engine::LogLevel::Warning), 4);
  EXPECT_EQ(ErrorLines(), 0) << "a missing key is not an error";
}

TEST_F(LanguageTest, UsingPackReadsTheStoredLanguageOnEveryCall) {
  GameLanguguage* g = MakeLanguage();
  engine.StepFrame();
  struct Case {
    int stored;
    const char* key;
    std::string text;
  };
  // With two packs the valid indices are 0 and 1, so both 2 and -1 fall back to the first pack.
  for (const Case& c : std::vector<Case>{{0, "fight", ""},  // absent everywhere
                                         {0, "youhave", "A:youhave"},
                                         {1, "youhave", "B:youhave"},
                                         {1, "shop", ""},              // a number, not text
                                         {2, "youhave", "A:youhave"},  // no such pack: the first
                                         {-1, "youhave", "A:youhave"}}) {
    // Written straight into the store, so no listener runs. UsingPack passes only if it reads the
    // stored number itself and keeps no copy from the last change.
    engine.prefs().SetInt("Language", c.stored);  // behind the notification's back
    EXPECT_EQ(g->UsingPack()[c.key], c.text) << c.stored << " " << c.key;
  }
}

TEST_F(LanguageTest, BrokenPackKeepsItsPlaceAndTheOthersTheirIndex) {
  Write(root / "language/broken.json", "{\"quit\": ");
  Write(root / "language/list.json", "[1, 2]");
  // In order: text cut off in the middle, a list where an object is needed, a file that does not
  // exist, and one good pack at index 3.
  GameLanguguage* g = MakeLanguage(
      {"language/broken.json", "language/list.json", "language/missing.json", "language/b.json"});
  auto labels = WireLabels(*g);
  engine.StepFrame();
  // A pack that cannot be used still takes up a slot. If it were skipped, pack B would move from
  // index 3 to 0 and stored languages would point at the wrong pack.
  EXPECT_EQ(g->packNode.size(), 4u);
  EXPECT_EQ(ErrorLines(), 3) << "one line for each pack that cannot be used";
  EXPECT_EQ(labels[0]->text, "");
  PersistenData::SetLanguage(3);
  EXPECT_EQ(labels[0]->text, "B:adventuregame");
  EXPECT_EQ(g->UsingPack()["youhave"], "B:youhave");
  PersistenData::SetLanguage(1);
  EXPECT_EQ(g->UsingPack()["youhave"], "");
}

TEST_F(LanguageTest, NoPacksAtAllGiveEmptyTexts) {
  GameLanguguage* g = MakeLanguage({});
  auto labels = WireLabels(*g);
  // An old text is put in first, so the test can tell a label that was emptied from one that was
  // never touched. Index 3 is lbShop.
  labels[3]->text = "old";
  engine.StepFrame();
  EXPECT_EQ(labels[3]->text, "");
  EXPECT_EQ(g->UsingPack()["shop"], "");
}

TEST_F(LanguageTest, PackListMustBeAListOfPaths) {
  struct Case {
    const char* text;
    std::vector<std::string> packs;
  };
  // A list is taken whole or not at all: one entry that is not a path drops the good one beside
  // it. An empty list is refused as well.
  for (const Case& c :
       std::vector<Case>{{R"(["language/a.json", "language/b.json"])", {"language/a.json", "language/b.json"}},
                         {R"({"en": "language/a.json"})", {}},
                         {R"(["language/a.json", 3])", {}},
                         {R"([])", {}},
                         {R"(["language/a.json",)", {}}}) {
    Write(root / "language/packs.json", c.text);
    // Cleared for each case, so the count below covers this one reading: one line for a refused
    // list, none for a good one.
    engine::Log::ClearLines();
    EXPECT_EQ(GameLanguguage::ReadPackList("language/packs.json"), c.packs) << c.text;
    EXPECT_EQ(ErrorLines(), c.packs.empty() ? 1 : 0) << c.text;
  }
}

TEST_F(LanguageTest, DestroyedComponentNoLongerHearsLanguageChanges) {
  GameLanguguage* g = MakeLanguage();
  engine.StepFrame();
  // Just the language component listens here, since the test makes no options; after it is
  // destroyed the count must come down to zero.
  EXPECT_EQ(PersistenData::OnLanguageChange().Count(), 1u);
  engine.scene().Destroy(g->gameObject());
  engine.StepFrame();
  EXPECT_EQ(PersistenData::OnLanguageChange().Count(), 0u);
  PersistenData::SetLanguage(1);  // must not reach the freed component
}

// Next on the last language selects the first and previous on the first the last, each press
// relabelling everything before it returns; the names come from the packs when the layout gives none.
TEST_F(LanguageTest, LanguageArrowsWrapRoundAndRelabelAtOnce) {
  GameLanguguage* g = MakeLanguage({"language/a.json", "language/b.json", "language/c.json", "language/d.json"});
  auto labels = WireLabels(*g);
  OptionsUI* o = MakeOptions(*g);
  o->lbLanguage = engine.scene().CreateObject("name")->AddComponent<engine::UILabel>();
  engine.StepFrame();
  // The layout gave no names, so they are taken from "languagename" in each pack, in the order of
  // the packs.
  EXPECT_EQ(o->allLanguages, (std::vector<std::string>{"LangA", "LangB", "LangC", "LangD"}));
  EXPECT_EQ(o->lbLanguage->text, "LangA");
  struct Press {
    bool next;
    int stored;
    const char* name;
  };
  // Round once forwards from 0, then once backwards.
  for (const Press& p : std::vector<Press>{{true, 1, "B"},
                                           {true, 2, "C"},
                                           {true, 3, "D"},
                                           {true, 0, "A"},
                                           {false, 3, "D"},
                                           {false, 2, "C"},
                                           {false, 1, "B"},
                                           {false, 0, "A"},
                                           {false, 3, "D"}}) {
    SCOPED_TRACE(std::string(p.next ? "next" : "previous") + " to " + p.name);
    // No frame is stepped between the press and the checks, so the store, the name and the labels
    // must all be up to date when the call returns.
    p.next ? o->NextLanguageButton() : o->PrevLanguageButton();
    EXPECT_EQ(PersistenData::Language(), p.stored);
    EXPECT_EQ(o->lbLanguage->text, std::string("Lang") + p.name);
    // The second label and the last one are looked at, so a refill that stopped part of the way
    // down the table would be noticed.
    EXPECT_EQ(labels[1]->text, std::string(p.name) + ":endlessgame");
    EXPECT_EQ(labels.back()->text, std::string(p.name) + ":notks");
    EXPECT_EQ(o->lbSound->text, std::string(p.name) + ":on");
    EXPECT_EQ(g->UsingPack()["youhave"], std::string(p.name) + ":youhave");
  }
  // A damaged store holding a language the packs lack shows the first; the arrows step from there.
  engine.prefs().SetInt("Language", 9);
  // The 9 is taken as language 0, and next goes to 1. Wrapping it by the four packs instead would
  // give 9 % 4 = 1 and end on 2.
  o->NextLanguageButton();
  EXPECT_EQ(PersistenData::Language(), 1);
  engine.prefs().SetInt("Language", -4);
  // The -4 is taken as language 0 too, and the step back wraps to the last of the four, index 3.
  o->PrevLanguageButton();
  EXPECT_EQ(PersistenData::Language(), 3);
}

TEST_F(LanguageTest, LoaderWiresLabelsAndOptionsByPath) {
  Write(root / "language/packs.json", R"(["language/a.json", "language/b.json"])");
  // The component types must be registered before the template is instantiated, because the JSON
  // names them by their type strings.
  engine::RegisterUIComponents();
  RegisterLanguageComponents();
  // Paths are followed from the template's root, not from the component's own object: the options
  // name their child "panel/options/sound". lbx2Coins is a label field outside the fixed table; it
  // shares the shop label here and must not change its text.
  engine::Template t(json::parse(R"({"name": "menu", "components": [
      {"type": "GameLanguguage", "packs": "language/packs.json", "options": "panel/options",
       "labels": {"lbQuit": "panel/quit", "lbShop": "panel/shop", "lbx2Coins": "panel/shop"}}],
    "children": [{"name": "panel", "children": [
      {"name": "quit", "components": [{"type": "UILabel", "text": "Quit?"}]},
      {"name": "shop", "components": [{"type": "UILabel"}]},
      {"name": "options", "components": [{"type": "OptionsUI", "allLanguages": ["Alpha", "Beta"],
          "lbSound": "panel/options/sound", "lbLanguage": "panel/options/name"}],
       "children": [{"name": "sound", "components": [{"type": "UILabel"}]},
                    {"name": "name", "components": [{"type": "UILabel"}]}]}]}]})"),
                     "menu");
  engine::GameObject* menu = t.Instantiate(engine.scene(), {}, {});
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(ErrorLines(), 0);
  engine.StepFrame();
  auto* g = menu->GetComponent<GameLanguguage>();
  ASSERT_TRUE(g && g->lbQuit && g->lbShop && g->options);
  // The layout's "Quit?" is replaced even though pack A has no such text: a missing key empties
  // the label and does not leave the old wording.
  EXPECT_EQ(g->lbQuit->text, "");
  EXPECT_EQ(g->lbShop->text, "A:shop");
  EXPECT_EQ(g->options->lbSound->text, "A:on");
  // Names given in the layout win over those in the packs; otherwise this would read "LangA".
  EXPECT_EQ(g->options->lbLanguage->text, "Alpha");

  // Names that are not label fields, and paths with no label, are said; the rest still loads.
  engine::Log::ClearLines();
  engine::Template bad(json::parse(R"({"name": "bad", "components": [
      {"type": "GameLanguguage", "labels": {"lbNoSuch": "x", "lbQuit": "nowhere"}}]})"),
                       "bad");
  // A wrong label entry is logged but does not stop the template from being built, so the object
  // still comes back.
  ASSERT_NE(bad.Instantiate(engine.scene(), {}, {}), nullptr);
  EXPECT_TRUE(
      test_support::Logged("template bad: GameLanguguage on \"bad\": labels \"lbNoSuch\" is not a label field"));
  EXPECT_TRUE(
      test_support::Logged("template bad: GameLanguguage on \"bad\": labels.lbQuit: no UILabel at \"nowhere\""));
}

}  // namespace
