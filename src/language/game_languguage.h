#pragma once
// Language packs: one JSON object of key to text per language, parsed once. UsingPack is the pack of
// the language stored under "Language"; a missing key reads as the empty text, with one warning in the
// log for each pack and key (a pack that could not be read at all has said so once already). The fixed
// labels of the menus and panels are refilled whenever the language changes.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class UILabel;
}

class OptionsUI;

class GameLanguguage : public engine::Component {
 public:
  class Pack {
   public:
    // `owner` and `index` say whose pack it is, for the warning about a missing key.
    explicit Pack(const nlohmann::json* j, const GameLanguguage* owner = nullptr, int index = -1)
        : j_(j), owner_(owner), index_(index) {}
    // The text under `key`; empty when the key is absent or not text.
    std::string operator[](const std::string& key) const;

   private:
    const nlohmann::json* j_;
    const GameLanguguage* owner_;
    int index_;
  };

  ~GameLanguguage() override;

  std::vector<std::string> languagePacks;  // resource paths, in language-index order
  std::vector<nlohmann::json> packNode;
  engine::Ref<OptionsUI> options;

  // The fixed labels, filled in the order of FixedLabels().
  engine::Ref<engine::UILabel> lbAdventure, lbEndless, lbAdventureTitle, lbShop, lbDailyMission, lbReallyWantToQuit,
      lbKeepPlay, lbQuit, lbOptionTitle, lbDailyMissionTitle, lbShopTitle, lbWeaponTab, lbPowerUpsTab, lbNeedMoreCoin,
      lbYouHave, lbLevel, lbDamage, lbRateOfFire, lbRecoil, lbAmmo, lbYouCanUpGrade, lbUpgrade, lbDailyRewardTitle,
      lbClaim, lbHowToPlayTitle, lbContinue, lbMoveAndAim, lbHoldAttack, lbTapJump, lbBtnBackPack, lbBuyPowerUps,
      lbWinround, lbSelectWeapon, lbStart, lbPausedTitle, lbSelectWeaponToEquip, lbLikethisgame, lbRateus, lbButtonRate,
      lbGameCompleted, lbKills, lbHeadshots, lbWaves, lbScores, lbCoin, lbNeedHelp, lbHelpDesc, lbToShop, lbKillA,
      lbTimeA, lbCoinA, controlLeft, controlRight, lbAskContinue, lbWatchVideo, lbNoThanks;
  // Exist for the layout; not filled from the packs.
  engine::Ref<engine::UILabel> lbx2Coins, lbX2A;

  struct FixedLabel {
    const char* field;  // the member's name, as templates name it
    const char* key;    // the pack key it shows
    engine::Ref<engine::UILabel> GameLanguguage::*label;
  };
  static const std::vector<FixedLabel>& FixedLabels();
  // The member for a field name (lbx2Coins and lbX2A included), or nullptr.
  engine::Ref<engine::UILabel>* LabelField(const std::string& field);

  // The pack list resource: a JSON list of pack paths. Empty with an error line when unusable.
  static std::vector<std::string> ReadPackList(const std::string& resourcePath);

  // The pack of the stored language; pack 0 when that index has no pack.
  Pack UsingPack() const;
  // Fills every fixed label from pack `language` (pack 0 when there is none such), then refreshes the
  // on/off texts of the options.
  void ShowLanguage(int language);
  // Parses the packs now; done before the first frame unless already done. A pack that cannot be read
  // keeps its place as an empty pack, so the later indices still match their languages.
  void ParsePacks();
  // Each pack's name for itself (its "languagename"), in pack order: the names the options show
  // unless the layout gives its own.
  std::vector<std::string> LanguageNames();

  void OnStart() override;
  void OnDestroyed() override;

 private:
  // The pack shown for `index`: that one, else pack 0; *used is the index actually read.
  const nlohmann::json* PackAt(int index, int* used = nullptr) const;
  void WarnMissing(int index, const std::string& key) const;
  void EnsureParsed();
  bool subscribed_ = false;
  std::vector<bool> readable_;                            // per pack: it parsed as an object
  mutable std::set<std::pair<int, std::string>> warned_;  // (pack, key) already said to be missing
};
