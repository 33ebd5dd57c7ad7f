// The shop as the program builds it (its layout under assets/ui, the shipped catalogue and English
// pack) over a real SQLite store file: what a purchase, an upgrade and the equip button store and
// show, the tabs, the buttons' colours, and the coin counter's count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/app/engine.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/sqlite_prefs.h"
#include "engine/scene/game_object.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/game.h"
#include "game/gameplay_scene.h"
#include "progress/persisten_data.h"
#include "progress/shop_coin_ui.h"
#include "progress/shop_item_ui.h"
#include "progress/storage.h"
#include "ui/menu_ui.h"

namespace {

using prefs_test::Sql;

// Drives the shop's purchase, upgrade, equip and tab methods directly and checks the result in
// three places: the labels and groups on screen, the values PersistenData returns, and the rows in
// the store file. SetUp attaches the store before it builds the gameplay scene, then runs one
// frame before it takes the shop from the menu. A test usually sets a balance, selects an item and
// calls a ShopItemUI method. The game, shop and storage pointers refer to objects of the engine's
// scene and own nothing.
class ShopTest : public prefs_test::QuietLog {
 protected:
  void SetUp() override {
    // The base runs first because the directory used for the store path belongs to it.
    QuietLog::SetUp();
    app::RegisterComponentLoaders();
    store = dir / "store.db";
    std::string error;
    engine.SetPrefs(engine::SqlitePrefs::Open(store.string(), &error));
    ASSERT_EQ(error, "");
    game = BuildGameplayScene(engine.scene());
    engine.StepFrame();
    ASSERT_TRUE(game->menuUI && game->menuUI->shopItem);
    shop = game->menuUI->shopItem.get();
    storage = Storage::instance();
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use shop and
    // storage without null checks, index weapons 0 and 1, and call powerUps.front().
    ASSERT_TRUE(storage && storage->weapons.size() >= 2 && !storage->powerUps.empty());
  }

  // Opens the shop on a balance and selects a weapon of the catalogue by its place.
  const WeaponRecord& OpenOnWeapon(int coins, size_t index = 0) {
    // The weapon is selected last because ShowShop selects the first entry itself and would
    // replace an earlier choice. The returned reference points into the catalogue's list, so a
    // change made to the record is seen through it.
    PersistenData::SetCoin(coins);
    shop->ShowShop();
    shop->ShowItemData(storage->weapons.at(index));
    return storage->weapons.at(index);
  }
  // What the file holds, read by a connection of its own.
  std::string Stored(const std::string& key) { return Sql(store, "SELECT value FROM prefs WHERE key='" + key + "'"); }
  // A null reference counts as not shown, and so does an active object under an inactive parent.
  static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }
  // The text comes from the language chosen at the time of the call, so after SetLanguage this
  // returns the new language's words.
  static std::string English(const char* key) { return Game::instance->Text(key); }

  engine::Engine engine;
  std::filesystem::path store;
  Game* game = nullptr;
  ShopItemUI* shop = nullptr;
  Storage* storage = nullptr;
};

// The two cases sit on either side of the price check: a balance equal to the price must pass and
// leave 0, and a balance of price minus one must be refused and stay as it was.
TEST_F(ShopTest, AWeaponBoughtWithTheExactPriceLeavesNothingAndOneCoinShortBuysNothing) {
  struct Case {
    const char* what;
    int short_;  // coins below the price
  };
  for (const Case& c : {Case{"exact price", 0}, Case{"one coin short", 1}}) {
    SCOPED_TRACE(c.what);
    // Both cases share one store file, so the weapon bought in the first must be forgotten before
    // the second.
    engine.prefs().DeleteAll();
    // The shop opens with no coins because the price is known only once the record is returned;
    // the real balance is set on the next line.
    const WeaponRecord& w = OpenOnWeapon(0, 1);
    PersistenData::SetCoin(w.priceCoin - c.short_);
    // Listing entries stand in catalogue order, so place 1 is the selected weapon; the id check
    // below confirms it.
    ShopItemPrefab* entry = shop->currentListing.at(1).get();
    ASSERT_EQ(entry->weaponData.id, w.id);
    EXPECT_FLOAT_EQ(entry->sprIcon->color.a, 120 / 255.0f) << "not owned: half transparent";
    EXPECT_EQ(shop->lbLevel->text, English("notunlocked"));
    EXPECT_TRUE(Shown(shop->groupBuy));
    EXPECT_FALSE(Shown(shop->groupUse));

    shop->BuyWithCoin();
    const bool bought = c.short_ == 0;
    EXPECT_EQ(PersistenData::Coin(), bought ? 0 : w.priceCoin - 1);
    EXPECT_EQ(Stored("UserCoin"), std::to_string(PersistenData::Coin()));
    // Each owned key is stored with a colon in front, so one purchase on an emptied store gives
    // the colon and the key.
    EXPECT_EQ(Stored("UnlockedItemData"), bought ? ":" + w.PrefKey() : "");
    EXPECT_EQ(Shown(shop->tip), !bought) << "the tip tells why nothing happened";
    EXPECT_EQ(Shown(shop->groupUse), bought);
    EXPECT_EQ(Shown(shop->groupBuy), !bought);
    // The label shows the stored level plus one, so a weapon just bought, at stored level 0, reads
    // "1".
    EXPECT_EQ(shop->lbLevel->text, bought ? "1" : English("notunlocked"));
    EXPECT_FLOAT_EQ(entry->sprIcon->color.a, bought ? 1.0f : 120 / 255.0f);
    EXPECT_EQ(PersistenData::UsingWeapon(), -1) << "buying does not equip";
    // The tip goes after its second.
    for (int i = 0; i < 70; ++i) engine.StepFrame();
    EXPECT_FALSE(Shown(shop->tip));
  }
}

// ShowPowerUps selects the first power-up of the tab, so BuyWithCoin can follow without a
// ShowItemData call. With the exact price the counter goes to 1 and the balance to 0; one coin
// less leaves both alone.
TEST_F(ShopTest, APowerUpBoughtRaisesOnlyItsShopCounter) {
  struct Case {
    int coins;
    int counterAfter;
  };
  const PowerUp& p = storage->powerUps.front();
  for (const Case& c : {Case{p.price, 1}, Case{p.price - 1, 0}}) {
    SCOPED_TRACE(c.coins);
    engine.prefs().DeleteAll();
    PersistenData::SetCoin(c.coins);
    shop->ShowShop();
    shop->ShowPowerUps();
    ASSERT_EQ(shop->showType, ShopItemType::PowerUp);
    shop->BuyWithCoin();
    EXPECT_EQ(p.Amount(), c.counterAfter);
    EXPECT_EQ(shop->lbAmount->text, std::to_string(c.counterAfter));
    EXPECT_EQ(PersistenData::Coin(), c.counterAfter ? 0 : c.coins);
    EXPECT_EQ(Stored(p.PrefKey()), c.counterAfter ? "1" : "");
    // These keys hold what the match uses up. A purchase that wrote one of them would mix the two
    // counts.
    for (const char* stock : {"HealPowerUps", "ImmoPowerUps", "FreezePowerUps"})
      EXPECT_FALSE(engine.prefs().HasKey(stock)) << stock << ": the match's stock is not the shop's";
    EXPECT_TRUE(Shown(shop->groupBuy)) << "power-ups are bought again and again";
    EXPECT_FALSE(Shown(shop->groupUse));
  }
}

// Bonus ammunition is the stored level times 5: level 2 gives +10 and level 9 gives +45, while
// level 0 drops the bonus part altogether. The level shown is one higher than the stored one, so
// the top, stored as 9, reads "10".
TEST_F(ShopTest, TheLevelAndAmmunitionLabelsFollowTheUpgradeLevel) {
  struct Case {
    int level;
    const char* ammo;   // base 12, 5 a level
    const char* label;  // the level shown, once owned
    bool canUpgrade;
  };
  const std::vector<Case> cases = {
      {0, "[FFFFFFFF]12[-]", "1", true},
      {2, "[FFFFFFFF]12[-] [00BDFFFF]+10[-]", "3", true},
      {9, "[FFFFFFFF]12[-] [00BDFFFF]+45[-]", "10", false},
  };
  // The record is changed in memory so that the expected texts don't depend on the shipped
  // numbers. This must happen before the shop writes its labels.
  WeaponRecord& w = storage->weapons.at(0);
  w.baseAmmo = 12;
  w.upgradeAmmo = 5;
  PersistenData::addNewPurchaseData(w.PrefKey());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    w.SetLevel(c.level);
    // The balance is 0 in each case, so the upgrade group is shown or hidden by level alone; being
    // short of coins does not hide it.
    OpenOnWeapon(0);
    EXPECT_EQ(shop->lbAmmoCount->text, c.ammo);
    EXPECT_EQ(shop->lbLevel->text, c.label);
    EXPECT_EQ(shop->lbAddUpgrade->text, English("upgrade") + "\n+5 " + English("ammo"));
    EXPECT_EQ(Shown(shop->groupUpgrade), c.canUpgrade);
    EXPECT_EQ(shop->lbUpgradeDesc->text, English(c.canUpgrade ? "youcanupgrade" : "maximumlevel"));
    EXPECT_EQ(shop->lbUpgradeDesc->color, c.canUpgrade ? engine::Color::Green() : engine::Color::Red());
  }
}

// The language's own fill writes "can be upgraded" over the status line it shares with the shop; the
// shop then writes the selection's texts again in the new language.
TEST_F(ShopTest, AChangeOfLanguageRewritesTheSelectedWeaponsTexts) {
  const WeaponRecord& w = storage->weapons.at(0);
  PersistenData::addNewPurchaseData(w.PrefKey());
  // The top level is chosen because its status line differs from the "can be upgraded" text that
  // the language fill writes, so a missing rewrite by the shop would show.
  w.SetLevel(9);
  OpenOnWeapon(0);
  ASSERT_EQ(shop->lbUpgradeDesc->text, English("maximumlevel"));
  PersistenData::SetLanguage(1);
  engine.StepFrame();
  engine.StepFrame();
  // Without this check, a text missing from the new pack would let two empty strings pass as
  // equal.
  ASSERT_NE(English("maximumlevel"), "");
  EXPECT_EQ(shop->lbUpgradeDesc->text, English("maximumlevel")) << "in the pack now chosen";
  EXPECT_EQ(shop->lbUpgradeDesc->color, engine::Color::Red());
  EXPECT_EQ(shop->lbAddUpgrade->text,
            English("upgrade") + "\n+" + std::to_string(w.upgradeAmmo) + " " + English("ammo"));
  EXPECT_NE(shop->lbAddUpgrade->text.find(English("ammo")), std::string::npos);
}

// Level 9 is the last stored level. The test goes from a refusal for coins at level 8, through a
// paid upgrade, to a refusal for level at 9.
TEST_F(ShopTest, UpgradingFromEightToNineReachesTheTopAndChargesNoMore) {
  const WeaponRecord& w = storage->weapons.at(0);
  PersistenData::addNewPurchaseData(w.PrefKey());
  w.SetLevel(8);
  OpenOnWeapon(w.priceUpgrade - 1);
  shop->UpgradeWeapon();
  EXPECT_EQ(w.Level(), 8) << "one coin short";
  EXPECT_TRUE(Shown(shop->tip));

  // Twice the price leaves enough for another upgrade after the first, so the last press can only
  // be turned down because of the level.
  PersistenData::SetCoin(w.priceUpgrade * 2);
  shop->UpgradeWeapon();
  EXPECT_EQ(w.Level(), 9);
  EXPECT_EQ(Stored(w.PrefKey()), "9");
  EXPECT_EQ(Stored("UserCoin"), std::to_string(w.priceUpgrade));
  EXPECT_EQ(shop->lbUpgradeDesc->text, English("maximumlevel"));
  EXPECT_EQ(shop->lbUpgradeDesc->color, engine::Color::Red());
  EXPECT_FALSE(Shown(shop->groupUpgrade));
  shop->UpgradeWeapon();  // a press that still gets through
  EXPECT_EQ(PersistenData::Coin(), w.priceUpgrade);
}

// One call both equips and unequips, depending on whether the selected weapon is the one in use.
// -1 stands for no weapon in use and is written to the store like an id.
TEST_F(ShopTest, EquipTogglesTheOwnedWeaponAndLeavesAnUnownedOneAlone) {
  const WeaponRecord& owned = storage->weapons.at(0);
  const WeaponRecord& other = storage->weapons.at(1);
  PersistenData::addNewPurchaseData(owned.PrefKey());
  struct Step {
    const WeaponRecord* select;
    int usingAfter;
  };
  const std::vector<Step> steps = {
      {&owned, owned.id},  // equip
      {&other, owned.id},  // not owned: the equipped one stays
      {&owned, -1},        // the equipped one again: unequip
      {&owned, owned.id},
  };
  OpenOnWeapon(0);
  for (const Step& s : steps) {
    shop->ShowItemData(*s.select);
    shop->EquipWeapon();
    EXPECT_EQ(PersistenData::UsingWeapon(), s.usingAfter);
    EXPECT_EQ(Stored("UsingWeapon"), std::to_string(s.usingAfter));
    // The mark and the "unequip" label describe the selected weapon. In the second step the owned
    // weapon is still in use, but the other one is selected, so the mark is hidden and the label
    // reads "equip".
    const bool marked = s.select == &owned && s.usingAfter == owned.id;
    EXPECT_EQ(Shown(shop->usingMark), marked);
    EXPECT_EQ(shop->lbUse->text, English(marked ? "unequip" : "equip"));
  }
}

TEST_F(ShopTest, TabsRebuildTheListingOnlyWhenTheyChange) {
  shop->ShowShop();
  ASSERT_EQ(shop->currentListing.size(), storage->weapons.size());
  // The address of the first entry tells a kept listing from a rebuilt one, which the size alone
  // could not.
  const ShopItemPrefab* first = shop->currentListing.front().get();
  EXPECT_EQ(shop->lbName->text, storage->weapons.front().itemName) << "the first entry is selected";
  shop->ShowItemData(storage->weapons.at(2));
  shop->ShowWeapons();
  EXPECT_EQ(shop->currentListing.front().get(), first) << "the same tab keeps its listing";
  EXPECT_EQ(shop->lbName->text, storage->weapons.at(2).itemName) << "and its selection";

  shop->ShowPowerUps();
  // The grid's children are counted after a frame, by which time the entries of the old tab have
  // left it.
  engine.StepFrame();
  EXPECT_EQ(shop->currentListing.size(), storage->powerUps.size());
  EXPECT_EQ(shop->grid->transform().children().size(), storage->powerUps.size()) << "the weapons are gone";
  EXPECT_EQ(shop->lbName->text, storage->powerUps.front().itemName);
  EXPECT_TRUE(Shown(shop->groupPowerUp));
  EXPECT_FALSE(Shown(shop->groupWeapon));
  EXPECT_FLOAT_EQ(shop->sprButtonPowerUps->width, ShopItemUI::kTabWide);
  EXPECT_FLOAT_EQ(shop->sprButtonWeapons->width, ShopItemUI::kTabNarrow);

  // The shop is closed on the power-ups tab, so landing on the weapons shows that opening does not
  // restore the last tab.
  shop->Hide();
  shop->ShowShop();
  EXPECT_EQ(shop->showType, ShopItemType::Weapon) << "opening the shop lands on the weapons";
  EXPECT_EQ(shop->currentListing.size(), storage->weapons.size());
}

TEST_F(ShopTest, TheBuyAndUpgradeButtonsShowWhetherTheBalanceCovers) {
  const WeaponRecord& w = storage->weapons.at(0);
  PersistenData::addNewPurchaseData(w.PrefKey());
  auto colour = [](const engine::Ref<engine::GameObject>& o) { return o->GetComponent<engine::Widget>()->color; };
  struct Case {
    int coins;
    engine::Color buy, upgrade;
  };
  const std::vector<Case> cases = {
      {0, ShopItemUI::kCannotAfford, ShopItemUI::kCannotAfford},
      {w.priceUpgrade, ShopItemUI::kCannotAfford, ShopItemUI::kUpgradeColor},
      {w.priceCoin, ShopItemUI::kBuyColor, ShopItemUI::kUpgradeColor},
  };
  OpenOnWeapon(0);
  // The middle case needs a balance that covers the upgrade but not the weapon, which exists only
  // if the upgrade is cheaper.
  ASSERT_LT(w.priceUpgrade, w.priceCoin);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    PersistenData::SetCoin(c.coins);  // the notification alone recolours
    EXPECT_EQ(colour(shop->buttonCoin), c.buy);
    EXPECT_EQ(colour(shop->buttonUpgrade), c.upgrade);
  }
}

// The frame counts fit a fixed step of a fifteenth of the change, rounded down but at least 1,
// with the last step cut short. From 0 to 100 the step is 6: sixteen frames reach 96 and the
// seventeenth lands on 100. From 0 to 14 the step is 1, so it takes 14 frames.
TEST_F(ShopTest, TheCoinCounterCountsToTheBalanceForAnyChange) {
  ShopCoinUI* counter = game->shopcoin.get();
  ASSERT_TRUE(counter && counter->lbCoin);
  struct Case {
    int from, to;
    int frames;  // to land on the balance
  };
  const std::vector<Case> cases = {
      {0, 1, 1}, {0, 14, 14}, {0, 15, 15}, {0, 100, 17}, {100, 0, 17}, {100, 93, 7}, {5, 2000000000, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    PersistenData::SetCoin(c.from);
    // This puts the label on the starting balance, so that the count below begins there and not at
    // the end of the previous case.
    counter->ShowCoin();
    PersistenData::SetCoin(c.to);
    int frames = 0;
    int shown = c.from;
    // The limit of 100 frames ends the loop if the counter never lands.
    while (counter->lbCoin->text != std::to_string(c.to) && frames < 100) {
      engine.StepFrame();
      ++frames;
      const int now = std::stoi(counter->lbCoin->text);
      // Each frame must move the number towards the balance without passing it; a frame that
      // stands still fails too.
      EXPECT_TRUE(c.to > c.from ? now > shown && now <= c.to : now < shown && now >= c.to) << "frame " << frames;
      shown = now;
    }
    EXPECT_EQ(frames, c.frames);
  }
}

}  // namespace
