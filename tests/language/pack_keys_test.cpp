// Every key the game looks up is in every shipped pack, as non-empty text, and the format texts keep
// their {0}. The key lists are written out here, apart from the code that uses them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace {

const std::vector<std::string> kLabelKeys = {
    "adventuregame", "endlessgame", "adventuretitle", "shop",         "dailymissions", "reallyquit",    "keepplaying",
    "quit",          "options",     "weapontab",      "powerupstab",  "needcoinhere",  "youhave",       "level",
    "damage",        "rateoffire",  "recoil",         "ammo",         "youcanupgrade", "lbUpgrade",     "dailyreward",
    "claim",         "howtoplay",   "continue",       "moveandaim",   "holdattack",    "tapjump",       "backpack",
    "buypowerups",   "winround",    "selectweapon",   "startgamenow", "pausegame",     "selecttoequip", "likethisgame",
    "likedesc",      "ratenow",     "gamecompleted",  "killcount",    "headshotcount", "wavecount",     "scoreall",
    "coinall",       "needhelp",    "shopdesc",       "toshop",       "gameduration",  "controlleft",   "controlright",
    "askcontinue",   "watchvideo",  "notks"};

const std::vector<std::string> kRunTimeKeys = {
    "upgrade",       "ammo",         "notunlocked", "youcanupgrade", "maximumlevel",  "noweapon",      "level",
    "mission0",      "mission1",     "mission2",    "mission3",      "mission4",      "mission5",      "mission6",
    "lingqv",        "shouji",       "on",          "off",           "adventure",     "unlockreq",     "adventure0",
    "adventure1",    "adventure2",   "adventure3",  "wavethis",      "enemyhere",     "youhere",       "fight",
    "youwin",        "gameover",     "youloose",    "donewavecall0", "donewavecall1", "donewavecall2", "donewavecall3",
    "donewavecall4", "donewavecall5"};

const std::vector<std::string> kFormatKeys = {"mission0", "mission1", "mission2", "mission3",
                                              "mission4", "mission5", "mission6", "unlockreq"};

class ShippedPack : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedPack, HoldsEveryKeyAsText) {
  engine::Log::SetQuiet(true);
  auto pack = engine::Resources::LoadJson(GetParam());
  engine::Log::SetQuiet(false);
  ASSERT_TRUE(pack && pack->is_object()) << GetParam();
  for (const auto* keys : {&kLabelKeys, &kRunTimeKeys})
    for (const std::string& key : *keys) {
      auto it = pack->find(key);
      ASSERT_NE(it, pack->end()) << key;
      ASSERT_TRUE(it->is_string()) << key;
      EXPECT_FALSE(it->get<std::string>().empty()) << key;
    }
  for (const std::string& key : kFormatKeys)
    EXPECT_NE((*pack)[key].get<std::string>().find("{0}"), std::string::npos) << key;
}

INSTANTIATE_TEST_SUITE_P(Packs, ShippedPack, ::testing::Values("language/en.json", "language/zh.json"),
                         [](const auto& info) {  // "en", "zh"
                           std::string path = info.param;
                           return path.substr(path.find('/') + 1, 2);
                         });

TEST(PackList, NamesEnglishThenChineseAndTheChinesePackIsTranslated) {
  auto list = engine::Resources::LoadJson("language/packs.json");
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, nlohmann::json::parse(R"(["language/en.json", "language/zh.json"])"));
  auto en = engine::Resources::LoadJson("language/en.json");
  auto zh = engine::Resources::LoadJson("language/zh.json");
  ASSERT_TRUE(en && zh);
  // Not an English copy: every text carries a character outside ASCII.
  for (auto& [key, text] : zh->items()) {
    std::string s = text.get<std::string>();
    bool wide = false;
    for (unsigned char c : s) wide = wide || c >= 0x80;
    EXPECT_TRUE(wide) << key << ": " << s;
  }
  EXPECT_EQ(en->size(), zh->size()) << "the packs have different key sets";
}

}  // namespace
