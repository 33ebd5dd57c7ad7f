// The shipped packs: English holds every key the game looks up, and every pack in the list holds every
// key of English as non-empty text with the same {0}, {1}... placeholders. The key lists are written
// out here, apart from the code that uses them.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/fonts.h"
#include "engine/resources/resources.h"

namespace {

using nlohmann::json;

// Loads the language packs as JSON and measures them against the written-out key lists, against
// English and against the fonts. Load turns an unreadable pack into a null value, ShippedPacks
// gives the paths to check, and PackFaults returns the differences between one pack and English as
// lines of text, using Placeholders to pull out the {N} marks. Since the other packs are measured
// by English, English has a test of its own against the key lists. PackFaults is also run on small
// packs written in the test, so that its wording and order are fixed too.
const std::vector<std::string> kLabelKeys = {
    "adventuregame", "endlessgame", "adventuretitle", "shop",         "dailymissions", "reallyquit",    "keepplaying",
    "quit",          "options",     "weapontab",      "powerupstab",  "needcoinhere",  "youhave",       "level",
    "damage",        "rateoffire",  "recoil",         "ammo",         "youcanupgrade", "lbUpgrade",     "dailyreward",
    "claim",         "howtoplay",   "continue",       "moveandaim",   "holdattack",    "tapjump",       "backpack",
    "buypowerups",   "winround",    "selectweapon",   "startgamenow", "pausegame",     "selecttoequip", "likethisgame",
    "likedesc",      "ratenow",     "gamecompleted",  "killcount",    "headshotcount", "wavecount",     "scoreall",
    "coinall",       "needhelp",    "shopdesc",       "toshop",       "gameduration",  "controlleft",   "controlright",
    "askcontinue",   "watchvideo",  "notks"};

// "ammo", "level" and "youcanupgrade" stand in the label list as well; a key in both is simply
// checked twice.
const std::vector<std::string> kRunTimeKeys = {"upgrade",
                                               "ammo",
                                               "notunlocked",
                                               "youcanupgrade",
                                               "maximumlevel",
                                               "noweapon",
                                               "level",
                                               "equip",
                                               "unequip",
                                               "mission0",
                                               "mission1",
                                               "mission2",
                                               "mission3",
                                               "mission4",
                                               "mission5",
                                               "mission6",
                                               "lingqv",
                                               "shouji",
                                               "on",
                                               "off",
                                               "adventure",
                                               "unlockreq",
                                               "adventure0",
                                               "adventure1",
                                               "adventure2",
                                               "adventure3",
                                               "wavethis",
                                               "enemyhere",
                                               "youhere",
                                               "fight",
                                               "youwin",
                                               "gameover",
                                               "youloose",
                                               "donewavecall0",
                                               "donewavecall1",
                                               "donewavecall2",
                                               "donewavecall3",
                                               "donewavecall4",
                                               "donewavecall5",
                                               "donewavecall",
                                               "languagename"};

// Texts the game formats, with the placeholders it fills.
const std::vector<std::pair<std::string, std::string>> kFormats = {
    {"mission0", "{0}"}, {"mission1", "{0}"}, {"mission2", "{0}"}, {"mission3", "{0}"},
    {"mission4", "{0}"}, {"mission5", "{0}"}, {"mission6", "{0}"}, {"unlockreq", "{0}"}};

// The {N} placeholders of a text.
std::set<std::string> Placeholders(const std::string& text) {
  // A set, so a repeated placeholder counts once and order is lost: "{0} of {1}" and "{1} de {0}"
  // give the same result, which leaves a translation free to reorder them.
  std::set<std::string> out;
  for (size_t i = text.find('{'); i != std::string::npos; i = text.find('{', i + 1)) {
    // In "Defeat {0} enemies" i is 7 and end stops at 9, on the closing brace, so three characters
    // are taken: "{0}".
    size_t end = i + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    // Needs at least one digit and a closing brace, so "{}", "{a}" and a text ending in "{0" give
    // nothing. The search goes on from i + 1, not from end, so "{{0}" still yields "{0}".
    if (end > i + 1 && end < text.size() && text[end] == '}') out.insert(text.substr(i, end - i + 1));
  }
  return out;
}

json Load(const std::string& path) {
  // Quiet only around the read: a failed load is reported by the test that asked, through the null
  // value returned below. The log is left not quiet, whatever it was before.
  engine::Log::SetQuiet(true);
  auto j = engine::Resources::LoadJson(path);
  engine::Log::SetQuiet(false);
  return j ? *j : json();
}

std::vector<std::string> ShippedPacks() {
  std::vector<std::string> out;
  // A list that is missing or is not an array gives no paths, and entries that are not strings are
  // skipped, so a caller that needs packs has to check for an empty result.
  json list = Load("language/packs.json");
  if (list.is_array())
    for (const json& p : list)
      if (p.is_string()) out.push_back(p.get<std::string>());
  return out;
}

// Every pack carries every key of English as text, with the same placeholders, and no key English
// lacks (a misspelt key would show nothing and go unnoticed).
std::vector<std::string> PackFaults(const std::string& path, const json& pack, const json& english) {
  // Faults come in the order English lists its keys, then the pack's surplus keys; the expected
  // lists in the test below depend on it.
  std::vector<std::string> faults;
  // The lookups below need an object. This also catches the null value Load gives for an
  // unreadable file, as a single fault instead of one for each key.
  if (!pack.is_object()) return {path + ": not a JSON object of key to text"};
  for (auto& [key, en] : english.items()) {
    auto it = pack.find(key);
    if (it == pack.end()) {
      faults.push_back(path + ": lacks \"" + key + "\"");
      // One fault is enough for a missing key, and there is no value to look into.
      continue;
    }
    if (!it->is_string() || it->get<std::string>().empty()) {
      faults.push_back(path + ": \"" + key + "\" is not a text or is empty");
      // Stops before the placeholders, because get<std::string>() throws on a value that is not a
      // string.
      continue;
    }
    // The English value must be a string here, or get throws. Comparing both ways tells a changed
    // number from a dropped one: "{0} de {2}" against "{0} of {1}" lacks {1} and has {2}, two
    // faults.
    std::set<std::string> want = Placeholders(en.get<std::string>()), have = Placeholders(it->get<std::string>());
    for (const std::string& p : want)
      if (!have.count(p)) faults.push_back(path + ": \"" + key + "\" lacks the placeholder " + p + " of English");
    for (const std::string& p : have)
      if (!want.count(p)) faults.push_back(path + ": \"" + key + "\" has the placeholder " + p + " English has not");
  }
  // The loop above walks the keys of English and cannot see extra ones. A misspelt key therefore
  // shows up twice: "mision0" is surplus here, and "mission0" was already reported as lacking.
  for (auto& [key, text] : pack.items())
    if (!english.contains(key)) faults.push_back(path + ": \"" + key + "\" is not a key of English");
  return faults;
}

TEST(ShippedPacks, EnglishHoldsEveryKeyTheGameReadsWithItsPlaceholders) {
  json en = Load("language/en.json");
  ASSERT_TRUE(en.is_object());
  for (const auto* keys : {&kLabelKeys, &kRunTimeKeys})
    for (const std::string& key : *keys) {
      // Has to come before en[key]: on a json that is not const, operator[] adds a missing key
      // with a null value. It is fatal, so the test ends at the first missing key, while an empty
      // text is noted and the loop goes on.
      ASSERT_TRUE(en.contains(key)) << key;
      ASSERT_TRUE(en[key].is_string()) << key;
      EXPECT_FALSE(en[key].get<std::string>().empty()) << key;
    }
  // Each key of kFormats is also in kRunTimeKeys, so the loop above has already proved that it is
  // there and is a string.
  for (const auto& [key, placeholder] : kFormats)
    EXPECT_TRUE(Placeholders(en[key].get<std::string>()).count(placeholder)) << key << " lacks " << placeholder;
}

TEST(ShippedPacks, EveryPackHoldsEveryKeyAndPlaceholderOfEnglish) {
  json en = Load("language/en.json");
  ASSERT_TRUE(en.is_object());
  std::vector<std::string> packs = ShippedPacks();
  ASSERT_FALSE(packs.empty());
  // Each fault is a failure that does not stop the test, so one run lists the faults of all packs.
  for (const std::string& path : packs)
    for (const std::string& fault : PackFaults(path, Load(path), en)) ADD_FAILURE() << fault;
}

// The check itself catches what it is for, on packs made to fail.
TEST(ShippedPacks, TheCheckNamesThePackTheKeyAndThePlaceholder) {
  // One text without a placeholder, one with a single one and one with two, so each kind of
  // placeholder fault can be made alone.
  json en = json::parse(R"({"quit": "Quit", "mission0": "Defeat {0} enemies", "pair": "{0} of {1}"})");
  struct Case {
    const char* pack;
    // The whole expected list in order; empty means the pack must pass.
    std::vector<std::string> faults;
  };
  // Each pack after the first differs from the good one by one kind of fault. The case that drops
  // {0} from "mission0" also swaps the two placeholders of "pair", and only the first may be
  // reported.
  for (const Case& c : std::vector<Case>{
           {R"({"quit": "Salir", "mission0": "Derrota a {0}", "pair": "{0} de {1}"})", {}},
           {R"({"mission0": "Derrota a {0}", "pair": "{0} de {1}"})", {"x.json: lacks \"quit\""}},
           {R"({"quit": "", "mission0": "Derrota a {0}", "pair": "{0} de {1}"})",
            {"x.json: \"quit\" is not a text or is empty"}},
           {R"({"quit": 3, "mission0": "Derrota a {0}", "pair": "{0} de {1}"})",
            {"x.json: \"quit\" is not a text or is empty"}},
           {R"({"quit": "Salir", "mission0": "Derrota a enemigos", "pair": "{1} de {0}"})",
            {"x.json: \"mission0\" lacks the placeholder {0} of English"}},
           {R"({"quit": "Salir", "mission0": "Derrota a {0}", "pair": "{0} de {2}"})",
            {"x.json: \"pair\" lacks the placeholder {1} of English",
             "x.json: \"pair\" has the placeholder {2} English has not"}},
           {R"({"quit": "Salir", "mision0": "Derrota a {0}", "pair": "{0} de {1}"})",
            {"x.json: lacks \"mission0\"", "x.json: \"mision0\" is not a key of English"}},
           {R"(["Salir"])", {"x.json: not a JSON object of key to text"}},
       })
    EXPECT_EQ(PackFaults("x.json", json::parse(c.pack), en), c.faults) << c.pack;
}

// Every text draws in the font it is given: no character of any pack comes out as a box.
TEST(ShippedPacks, EveryTextHasItsGlyphsInTheFontItIsDrawnIn) {
  // Fatal, because without the fonts the answers about glyphs would say nothing about the packs.
  ASSERT_TRUE(engine::Fonts::Get().available())
      << "the tests need DejaVu and WenQuanYi (fonts-dejavu-core, fonts-wqy-microhei)";
  for (const std::string& path : ShippedPacks()) {
    json pack = Load(path);
    for (auto& [key, text] : pack.items()) {
      if (!text.is_string()) continue;  // said by the test of keys
      std::u32string missing = engine::Fonts::Get().MissingGlyphs(text.get<std::string>());
      std::string codes;
      // Gathers all missing characters of a text into one message, so a text fails once however
      // many it lacks.
      for (char32_t c : missing) codes += " U+" + std::to_string(static_cast<unsigned>(c));
      EXPECT_TRUE(missing.empty()) << path << " \"" << key << "\" has no glyph for" << codes;
    }
  }
}

TEST(ShippedPacks, ListKeepsEachLanguageAtItsIndexAndTheCjkPacksAreTranslated) {
  // A stored language index must keep naming the same language: new packs go at the end.
  std::vector<std::string> packs = ShippedPacks();
  const std::vector<std::string> fixed = {"language/en.json", "language/zh.json", "language/es.json",
                                          "language/ja.json"};
  // Must be fatal: with fewer than four packs, begin() + 4 below would run past the end of the
  // list.
  ASSERT_GE(packs.size(), fixed.size());
  // Only the front of the list is compared, so a fifth pack may be added without touching this
  // test.
  EXPECT_EQ(std::vector<std::string>(packs.begin(), packs.begin() + static_cast<long>(fixed.size())), fixed);
  // Not an English copy: every Chinese and Japanese text carries a character outside ASCII.
  for (const char* path : {"language/zh.json", "language/ja.json"}) {
    json pack = Load(path);
    for (auto& [key, text] : pack.items()) {
      std::string s = text.get<std::string>();
      bool wide = false;
      // In UTF-8 each byte of a character outside ASCII is 0x80 or more, and ASCII bytes are below
      // it. The loop variable is unsigned because a plain char may be signed, and would then never
      // reach 0x80. One such byte is enough, so a text may still hold Latin words, digits and
      // placeholders.
      for (unsigned char c : s) wide = wide || c >= 0x80;
      EXPECT_TRUE(wide) << path << " " << key << ": " << s;
    }
  }
}

}  // namespace
