#pragma once
// The shop screen, opened from the menu: a tab of weapons and one of power-ups, the listing of the
// tab, the details of the item selected, and buying, upgrading and equipping it with coins.
//
// A purchase is one batch of store writes (the coins taken and what they bought), so a game killed
// in the middle of one keeps both or neither.
#include <string>
#include <vector>

#include "combat/weapon.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "progress/storage.h"
#include "ui/game_ui.h"

namespace engine {
class GameObject;
class UIGrid;
class UILabel;
class UIScrollView;
class UISprite;
class UITweener;
}  // namespace engine

class Game;
class ShopItemUI;

// One entry of the shop's listing: a weapon or a power-up; a click selects it.
class ShopItemPrefab : public engine::Component {
 public:
  engine::Ref<ShopItemUI> shopItemUI;
  engine::Ref<engine::UISprite> sprIcon;
  engine::Ref<engine::UILabel> lbName;
  engine::Ref<engine::GameObject> usingObject;  // the in-use marker; the listing never shows it
  ShopItemType showType = ShopItemType::Player;
  WeaponRecord weaponData;
  PowerUp powerUpData;

  void SetItem(ShopItemUI* ui, const WeaponRecord& weapon);
  void SetItem(ShopItemUI* ui, const PowerUp& powerUp);
  // A weapon's icon is solid once owned and half transparent before; a power-up's is white.
  void UpdateShowItem();
  void ShowUsing();
  void ClickItem();
};

class ShopItemUI : public GameUI {
 public:
  // Affordability and tab colours.
  static constexpr engine::Color kBuyColor{38 / 255.0f, 147 / 255.0f, 40 / 255.0f, 1};
  static constexpr engine::Color kUpgradeColor{38 / 255.0f, 119 / 255.0f, 147 / 255.0f, 1};
  static constexpr engine::Color kCannotAfford{0.5f, 0.5f, 0.5f, 1};
  static constexpr engine::Color kTabHighlight{252 / 255.0f, 98 / 255.0f, 33 / 255.0f, 1};
  static constexpr float kTabWide = 275, kTabNarrow = 200;
  static constexpr float kTipSeconds = 1;
  static constexpr float kRepositionDelay = 0.02f;

  engine::Ref<engine::UIGrid> grid;
  engine::Ref<engine::UIScrollView> scrollView;
  engine::Template shopItemPrefab;
  std::vector<engine::Ref<ShopItemPrefab>> currentListing;
  engine::Ref<engine::UISprite> sprShowing;
  engine::Ref<engine::UISprite> spriteIcon;
  engine::Ref<engine::UISprite> sprButtonPlayer, sprButtonWeapons, sprButtonPowerUps;
  engine::Ref<engine::UILabel> lbName;
  engine::Ref<engine::UILabel> lbCoin;  // the price
  engine::Ref<engine::UIGrid> gridBuy;
  engine::Ref<engine::GameObject> groupWeapon, groupPowerUp, groupSpecialBundle;
  engine::Ref<engine::GameObject> groupBuy, groupUse;
  engine::Ref<engine::GameObject> buttonUse, buttonCoin, buttonUpgrade;
  std::vector<engine::Ref<engine::UITweener>> tweeners;
  ShopItemType showType = ShopItemType::Player;
  WeaponRecord showingWeapon;
  PowerUp showingPowerUp;
  engine::Ref<engine::UISprite> sprDamage, sprROF, sprRecoil;
  engine::Ref<engine::UILabel> lbAmmoCount, lbUpgradePrice, lbAddUpgrade, lbUpgradeDesc, lbLevel;
  engine::Ref<engine::GameObject> groupUpgrade;
  engine::Ref<engine::UILabel> lbAmount, lbDesc;
  engine::Ref<engine::GameObject> tip;
  // Beyond the listing's rules: the equip button says what a press does, and a tick shows the
  // weapon equipped, so the player sees the choice in the shop.
  engine::Ref<engine::UILabel> lbUse;
  engine::Ref<engine::GameObject> usingMark;
  engine::Ref<Game> game;

  void ShowShop();
  void ShowShop_Nat();
  void HideShop();
  void ShowWeapons() { Show(ShopItemType::Weapon); }
  void ShowPowerUps() { Show(ShopItemType::PowerUp); }
  void ShowPlayerData() { Show(ShopItemType::Player); }
  void ShowSpecialPacks() { Show(ShopItemType::SpecialBundle); }
  using GameUI::Show;
  // Switches tab; the tab already shown is left as it is.
  void Show(ShopItemType type);
  void ShowItemData(const WeaponRecord& w);
  void ShowItemData(const PowerUp& p);
  void BuyWithCoin();
  void UpgradeWeapon();
  void EquipWeapon();
  void WatchVideoGet250Coins();
  void Tip();
  void TipClose();
  // Recolours the buy and upgrade buttons for the stored balance.
  void OnCoinChange(int coin);

  void OnCreate() override;
  void OnDestroyed() override;

 private:
  void CheckShowItemUnlocked(bool owned);
  void ShowPrices(int price);
  void ClearListing();
  void Refill();  // the texts of the selection again, in the language now chosen
  static void SetActive(const engine::Ref<engine::GameObject>& o, bool on);
  static void Tint(const engine::Ref<engine::GameObject>& button, const engine::Color& c);
};
