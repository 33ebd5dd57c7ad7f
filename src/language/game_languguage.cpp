/*
 * Loads the language packs and writes their texts into the fixed labels. ParsePacks fills one slot
 * per path, PackAt maps a language index to a slot, and Pack does the lookup, reporting gaps back
 * through WarnMissing. OnStart parses if needed, shows the stored language and subscribes to
 * language changes, each of which runs ShowLanguage again. Packs point into `packNode`, so parsing
 * has to come before any lookup, and parsing again invalidates packs handed out earlier.
 */
#include "language/game_languguage.h"

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/ui/label.h"
#include "language/options_ui.h"
#include "progress/persisten_data.h"

using nlohmann::json;

std::string GameLanguguage::Pack::operator[](const std::string& key) const {
  // PackAt gives null when there are no packs at all; every lookup then reads as empty without a
  // warning.
  if (!j_ || !j_->is_object()) return {};
  auto it = j_->find(key);
  if (it == j_->end() || !it->is_string()) {
    if (owner_) owner_->WarnMissing(index_, key);
    return {};
  }
  return it->get<std::string>();
}

// Said once per pack and key: labels are refilled on every language change and texts are built
// every match, so the log would otherwise fill with the same line.
void GameLanguguage::WarnMissing(int index, const std::string& key) const {
  if (index < 0 || index >= static_cast<int>(languagePacks.size())) return;
  // An unreadable pack is stored as an empty object, so every key would miss; ParsePacks or the
  // loader has already reported it.
  if (index < static_cast<int>(readable_.size()) && !readable_[static_cast<size_t>(index)]) return;
  // The insertion fails when the pair is already in the set, which makes the second and later
  // misses silent.
  if (!warned_.emplace(index, key).second) return;
  engine::Log::Warning("language pack " + languagePacks[static_cast<size_t>(index)] + ": no text for \"" + key +
                       "\"; it shows empty");
}

// Covers a component freed without OnDestroyed; when that did run, it cleared the flag and nothing
// is left to do here.
GameLanguguage::~GameLanguguage() {
  if (subscribed_) PersistenData::OnLanguageChange().UnsubscribeOwner(this);
}

const std::vector<GameLanguguage::FixedLabel>& GameLanguguage::FixedLabels() {
  using G = GameLanguguage;
  // Member pointers let one shared table serve every instance. Several labels may share a key:
  // lbShop and lbShopTitle both show "shop".
  static const std::vector<FixedLabel> table = {
      {"lbAdventure", "adventuregame", &G::lbAdventure},
      {"lbEndless", "endlessgame", &G::lbEndless},
      {"lbAdventureTitle", "adventuretitle", &G::lbAdventureTitle},
      {"lbShop", "shop", &G::lbShop},
      {"lbDailyMission", "dailymissions", &G::lbDailyMission},
      {"lbReallyWantToQuit", "reallyquit", &G::lbReallyWantToQuit},
      {"lbKeepPlay", "keepplaying", &G::lbKeepPlay},
      {"lbQuit", "quit", &G::lbQuit},
      {"lbOptionTitle", "options", &G::lbOptionTitle},
      {"lbDailyMissionTitle", "dailymissions", &G::lbDailyMissionTitle},
      {"lbShopTitle", "shop", &G::lbShopTitle},
      {"lbWeaponTab", "weapontab", &G::lbWeaponTab},
      {"lbPowerUpsTab", "powerupstab", &G::lbPowerUpsTab},
      {"lbNeedMoreCoin", "needcoinhere", &G::lbNeedMoreCoin},
      {"lbYouHave", "youhave", &G::lbYouHave},
      {"lbLevel", "level", &G::lbLevel},
      {"lbDamage", "damage", &G::lbDamage},
      {"lbRateOfFire", "rateoffire", &G::lbRateOfFire},
      {"lbRecoil", "recoil", &G::lbRecoil},
      {"lbAmmo", "ammo", &G::lbAmmo},
      {"lbYouCanUpGrade", "youcanupgrade", &G::lbYouCanUpGrade},
      {"lbUpgrade", "lbUpgrade", &G::lbUpgrade},
      {"lbDailyRewardTitle", "dailyreward", &G::lbDailyRewardTitle},
      {"lbClaim", "claim", &G::lbClaim},
      {"lbHowToPlayTitle", "howtoplay", &G::lbHowToPlayTitle},
      {"lbContinue", "continue", &G::lbContinue},
      {"lbMoveAndAim", "moveandaim", &G::lbMoveAndAim},
      {"lbHoldAttack", "holdattack", &G::lbHoldAttack},
      {"lbTapJump", "tapjump", &G::lbTapJump},
      {"lbBtnBackPack", "backpack", &G::lbBtnBackPack},
      {"lbBuyPowerUps", "buypowerups", &G::lbBuyPowerUps},
      {"lbWinround", "winround", &G::lbWinround},
      {"lbSelectWeapon", "selectweapon", &G::lbSelectWeapon},
      {"lbStart", "startgamenow", &G::lbStart},
      {"lbPausedTitle", "pausegame", &G::lbPausedTitle},
      {"lbSelectWeaponToEquip", "selecttoequip", &G::lbSelectWeaponToEquip},
      {"lbLikethisgame", "likethisgame", &G::lbLikethisgame},
      {"lbRateus", "likedesc", &G::lbRateus},
      {"lbButtonRate", "ratenow", &G::lbButtonRate},
      {"lbGameCompleted", "gamecompleted", &G::lbGameCompleted},
      {"lbKills", "killcount", &G::lbKills},
      {"lbHeadshots", "headshotcount", &G::lbHeadshots},
      {"lbWaves", "wavecount", &G::lbWaves},
      {"lbScores", "scoreall", &G::lbScores},
      {"lbCoin", "coinall", &G::lbCoin},
      {"lbNeedHelp", "needhelp", &G::lbNeedHelp},
      {"lbHelpDesc", "shopdesc", &G::lbHelpDesc},
      {"lbToShop", "toshop", &G::lbToShop},
      {"lbKillA", "killcount", &G::lbKillA},
      {"lbTimeA", "gameduration", &G::lbTimeA},
      {"lbCoinA", "coinall", &G::lbCoinA},
      {"controlLeft", "controlleft", &G::controlLeft},
      {"controlRight", "controlright", &G::controlRight},
      {"lbAskContinue", "askcontinue", &G::lbAskContinue},
      {"lbWatchVideo", "watchvideo", &G::lbWatchVideo},
      {"lbNoThanks", "notks", &G::lbNoThanks},
  };
  return table;
}

// The two labels checked first are not in the table, so ShowLanguage never fills them, yet they
// can still be found by name.
engine::Ref<engine::UILabel>* GameLanguguage::LabelField(const std::string& field) {
  if (field == "lbx2Coins") return &lbx2Coins;
  if (field == "lbX2A") return &lbX2A;
  for (const FixedLabel& f : FixedLabels())
    if (field == f.field) return &(this->*f.label);
  return nullptr;
}

std::vector<std::string> GameLanguguage::ReadPackList(const std::string& resourcePath) {
  std::optional<json> j = engine::Resources::LoadJson(resourcePath);
  if (!j) return {};
  std::vector<std::string> out;
  // An empty list is refused like one of the wrong type.
  bool ok = j->is_array() && !j->empty();
  if (ok)
    for (const json& p : *j) {
      if (!p.is_string() || p.get<std::string>().empty()) {
        // One bad entry rejects the whole list. Skipping it instead would shift the later packs to
        // other language indices: in a list of text, number, text, the third entry would move from
        // index 2 to 1.
        ok = false;
        break;
      }
      out.push_back(p.get<std::string>());
    }
  if (!ok) {
    engine::Log::Error("language pack list " + resourcePath + ": must be a list of pack paths; no packs loaded");
    return {};
  }
  return out;
}

void GameLanguguage::ParsePacks() {
  // The three containers are reset together because they share pack indices; clearing `warned_`
  // lets a freshly parsed pack report its missing keys again.
  packNode.clear();
  readable_.clear();
  warned_.clear();
  for (const std::string& path : languagePacks) {
    // The placeholder goes in before loading, so a failure leaves an empty slot rather than a gap.
    // If the second of three packs fails, the third still sits at index 2.
    packNode.push_back(json::object());
    readable_.push_back(false);
    std::optional<json> j = engine::Resources::LoadJson(path);
    if (!j) continue;  // LoadJson has said why
    if (j->is_object()) {
      packNode.back().swap(*j);
      readable_.back() = true;
    } else {
      engine::Log::Error("language pack " + path + ": not a JSON object of key to text");
    }
  }
}

void GameLanguguage::EnsureParsed() {
  // Only the counts are compared: replacing a path without changing the number of packs does not
  // trigger parsing, so that needs a direct call to ParsePacks.
  if (packNode.size() != languagePacks.size()) ParsePacks();  // not parsed yet by whoever built us
}

// A pack without a name still contributes an empty string, so positions in the result match
// language indices.
std::vector<std::string> GameLanguguage::LanguageNames() {
  EnsureParsed();
  std::vector<std::string> names;
  for (size_t i = 0; i < packNode.size(); ++i)
    names.push_back(Pack(&packNode[i], this, static_cast<int>(i))["languagename"]);
  return names;
}

const json* GameLanguguage::PackAt(int index, int* used) const {
  if (packNode.empty()) return nullptr;
  // With three packs, index -1 or 3 falls back to 0, and `used` reports 0, so a missing key is
  // blamed on the pack really read.
  if (index < 0 || index >= static_cast<int>(packNode.size())) index = 0;
  if (used) *used = index;
  return &packNode[static_cast<size_t>(index)];
}

// Being const, this cannot parse; called before the packs are parsed, it returns a pack whose
// texts are all empty. The result holds a pointer into `packNode` and should be used briefly, not
// stored across a ParsePacks.
GameLanguguage::Pack GameLanguguage::UsingPack() const {
  int used = -1;
  const json* j = PackAt(PersistenData::Language(), &used);
  return Pack(j, this, used);
}

void GameLanguguage::ShowLanguage(int language) {
  int used = -1;
  const json* j = PackAt(language, &used);
  Pack pack(j, this, used);
  // Labels the layout did not bind are skipped. A bound label whose key is missing is set to empty
  // text, so nothing of the previous language remains.
  for (const FixedLabel& f : FixedLabels())
    if (engine::UILabel* label = (this->*f.label).get()) label->text = pack[f.key];
  if (OptionsUI* o = options.get()) {
    o->checkShowSound();
    o->checkShowMusic();
  }
}

void GameLanguguage::OnStart() {
  EnsureParsed();
  ShowLanguage(PersistenData::Language());
  // The flag keeps a repeated start from subscribing twice. Passing `this` as the owner is what
  // lets UnsubscribeOwner find the callback, which captures the same pointer.
  if (!subscribed_) {
    PersistenData::OnLanguageChange().Subscribe([this](int language) { ShowLanguage(language); }, this);
    subscribed_ = true;
  }
}

// The packs stay for the whole run; only a destroyed component (a test, a torn-down scene) lets go,
// so a language change never calls into freed memory.
void GameLanguguage::OnDestroyed() {
  if (subscribed_) PersistenData::OnLanguageChange().UnsubscribeOwner(this);
  // Cleared so the destructor does not unsubscribe again, and a later OnStart could subscribe
  // anew.
  subscribed_ = false;
}
