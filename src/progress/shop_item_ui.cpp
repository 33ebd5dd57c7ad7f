/*
 * Fills the shop's listing and detail panel from the Storage catalogue and spends stored coins on
 * what is selected. Show(type) rebuilds the listing and clicks its first entry; a click comes back
 * through ShopItemPrefab::ClickItem to ShowItemData, which copies the record into showingWeapon or
 * showingPowerUp and sets showType. Buying, upgrading, equipping and recolouring then branch on
 * showType and act on that copy, so ShowItemData has to run before them. Ownership, balance and
 * the equipped weapon are read from PersistenData at each redraw instead of being cached here.
 */
#include "progress/shop_item_ui.h"

#include <algorithm>
#include <string>

#include "ads/qel_global.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "game/game.h"
#include "progress/persisten_data.h"

namespace {

// Without a running Game there is no language table to ask, so the caption comes out empty instead
// of crashing the screen.
std::string PackText(const char* key) { return Game::instance ? Game::instance->Text(key) : std::string(); }

// Gives the sprite its picture at the picture's own size; the height it took (0 when unknown).
float SizeToPixels(engine::UISprite* s, const std::string& name) {
  if (!s) return 0;
  s->spriteName = name;
  const engine::SpriteInfo* info = engine::SpriteAtlas::Default().Find(name);
  // An unknown picture keeps the sprite's previous size. The 0 returned also makes FitWeaponIcon
  // leave the scale alone, since 0 is never above its limit.
  if (!info) return 0;
  s->width = info->pixelSize.x;
  s->height = info->pixelSize.y;
  return info->pixelSize.y;
}

// A weapon icon taller than `limit` is mirrored, so it points left, and shrunk to the limit.
void FitWeaponIcon(engine::UISprite* s, float height, float limit, float most) {
  // Only the scale changes here; width and height stay at the picture's own pixels. With limit 35
  // and most 0.5, a picture 100 high gets 0.35, while one 50 high would get 0.7 and is held at
  // 0.5.
  if (!s || height <= limit) return;
  const float k = std::clamp(limit / height, 0.0f, most);
  s->transform().SetLocalScale({-k, k, k});
}

// A tab's caption: the first widget among the children of its button.
engine::Widget* FirstChildWidget(const engine::UISprite* tab) {
  // Looks at direct children only, in their order, so a caption must come before other widgets
  // under the tab. The tab must not be null; Show checks that before calling.
  for (engine::Transform* ch : tab->transform().children())
    if (auto* w = ch->gameObject()->GetComponent<engine::Widget>()) return w;
  return nullptr;
}

void SetText(const engine::Ref<engine::UILabel>& l, const std::string& text) {
  if (l) l->text = text;
}

}  // namespace

// --- one entry of the listing ---

void ShopItemPrefab::SetItem(ShopItemUI* ui, const WeaponRecord& weapon) {
  // The entry keeps its own copy of the record, so a later click does not depend on the
  // catalogue's list staying where it is. showType has to be set before UpdateShowItem, which
  // picks the colour by it.
  shopItemUI = ui;
  weaponData = weapon;
  showType = ShopItemType::Weapon;
  SetText(lbName, weapon.itemName);
  FitWeaponIcon(sprIcon.get(), SizeToPixels(sprIcon.get(), weapon.sprName), 35, 0.5f);
  UpdateShowItem();
  transform().SetLocalScale({1, 1, 1});
  ShowUsing();
}

// Unlike a weapon's, the icon gets a fixed half scale whatever its height, so the height returned
// by SizeToPixels is not needed.
void ShopItemPrefab::SetItem(ShopItemUI* ui, const PowerUp& powerUp) {
  shopItemUI = ui;
  powerUpData = powerUp;
  showType = ShopItemType::PowerUp;
  SetText(lbName, powerUp.itemName);
  SizeToPixels(sprIcon.get(), powerUp.sprName);
  if (sprIcon) sprIcon->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  UpdateShowItem();
  transform().SetLocalScale({1, 1, 1});
  if (usingObject) usingObject->SetActive(false);
}

// Ownership is looked up again on each call, so an entry changes its look after a purchase only
// when this is called again; CheckShowItemUnlocked does that for the whole listing. The alpha 120
// / 255 is about 0.47.
void ShopItemPrefab::UpdateShowItem() {
  if (!sprIcon) return;
  if (showType == ShopItemType::Weapon)
    sprIcon->color = PersistenData::checkHasItem(weaponData.PrefKey()) ? engine::Color(0, 0, 0, 1)
                                                                       : engine::Color(0, 0, 0, 120 / 255.0f);
  else
    sprIcon->color = engine::Color::White();
}

void ShopItemPrefab::ShowUsing() {
  if (usingObject) usingObject->SetActive(false);
}

// The entry hands over its own copy, and the overload of ShowItemData chosen here decides which
// kind of item the shop's buttons act on next. Show also calls this directly to select the first
// entry.
void ShopItemPrefab::ClickItem() {
  if (!shopItemUI) return;
  if (showType == ShopItemType::Weapon)
    shopItemUI->ShowItemData(weaponData);
  else if (showType == ShopItemType::PowerUp)
    shopItemUI->ShowItemData(powerUpData);
}

// --- the screen ---

// The language's own subscriber may come later and fills its labels, one of them shared with the
// shop's status line; the selection's texts follow once the change is through. A shop closed at the
// time refills when it opens.
void ShopItemUI::OnCreate() {
  GameUI::OnCreate();
  // The owner passed as the last argument is the handle by which OnDestroyed removes both
  // subscriptions; a subscription made without it would keep calling into a destroyed screen.
  PersistenData::OnCoinChange().Subscribe([this](int coin) { OnCoinChange(coin); }, this);
  PersistenData::OnLanguageChange().Subscribe([this](int) { Invoke("Refill", 0, [this] { Refill(); }); }, this);
}

// The notifications outlive every scene: leave them before this screen goes.
void ShopItemUI::OnDestroyed() {
  PersistenData::OnCoinChange().UnsubscribeOwner(this);
  PersistenData::OnLanguageChange().UnsubscribeOwner(this);
}

// Tolerates references that were not assigned, so a layout lacking one of the groups still works.
void ShopItemUI::SetActive(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// Colours the widget on the button object itself, not its children; a button without one is left
// as it is.
void ShopItemUI::Tint(const engine::Ref<engine::GameObject>& button, const engine::Color& c) {
  if (!button) return;
  if (auto* w = button->GetComponent<engine::Widget>()) w->color = c;
}

void ShopItemUI::ShowShop() {
  Show();
  // On the first opening showType is still Player, so this builds the weapon list and selects its
  // first entry. If the weapon tab was left open, it returns early and the earlier selection
  // survives, which is why Refill follows.
  Show(ShopItemType::Weapon);
  // The same item again, with the balance and the language as they are now.
  Refill();
  for (auto& t : tweeners)
    if (t) {
      t->ResetToBeginning();
      t->PlayForward();
    }
}

void ShopItemUI::ShowShop_Nat() {
  QelGlobal::StartAds().CallAds("nat");
  ShowShop();
}

// The menu's buttons stay in place behind the shop, so they need no return animation; playing it
// would also take the keyboard's focus away from the shop button the player left by.
void ShopItemUI::HideShop() { Hide(); }

// Removes every child of the grid, not just the entries in currentListing, so objects placed there
// by other means go too. The references are dropped afterwards so that nothing later calls into an
// entry awaiting destruction.
void ShopItemUI::ClearListing() {
  if (grid) {
    auto children = grid->transform().children();
    // Out of the layout at once, gone at the end of the frame.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      (*it)->gameObject()->SetActive(false);
      scene().Destroy((*it)->gameObject());
    }
  }
  currentListing.clear();
}

void ShopItemUI::Show(ShopItemType type) {
  // ShowItemData writes showType as well, so this compares with the kind of item last shown.
  // Calling it again for the same kind neither rebuilds the listing nor moves the selection.
  if (showType == type) return;
  if (sprShowing) {
    sprShowing->width = kTabNarrow;
    if (auto* caption = FirstChildWidget(sprShowing.get())) caption->color = engine::Color::White();
  }
  showType = type;
  // Starts from the current tab so that a type without a tab button of its own, such as
  // SpecialBundle, widens and highlights the same tab again instead of leaving none marked.
  engine::Ref<engine::UISprite> target = sprShowing;
  Storage* storage = Storage::instance();
  // Generic over the record type: weapons and power-ups go through the same loop, and overload
  // resolution picks the matching SetItem. An instance without a ShopItemPrefab component is
  // skipped and never enters currentListing.
  auto list = [&](const auto& records) {
    ClearListing();
    if (!grid || !shopItemPrefab.valid()) return;
    for (const auto& record : records) {
      engine::GameObject* o = shopItemPrefab.Instantiate(scene(), {}, engine::Quat::Identity(), &grid->transform());
      ShopItemPrefab* entry = o ? o->GetComponent<ShopItemPrefab>() : nullptr;
      if (!entry) continue;
      entry->SetItem(this, record);
      currentListing.emplace_back(entry);
    }
  };
  if (type == ShopItemType::Weapon) {
    target = sprButtonWeapons;
    if (storage) list(storage->weapons);
  } else if (type == ShopItemType::PowerUp) {
    target = sprButtonPowerUps;
    if (storage) list(storage->powerUps);
  } else if (type == ShopItemType::Player) {
    target = sprButtonPlayer;
  }
  sprShowing = target;
  if (sprShowing) {
    sprShowing->width = kTabWide;
    if (auto* caption = FirstChildWidget(sprShowing.get())) caption->color = kTabHighlight;
  }
  // Selecting the first entry fills the detail panel, so it does not go on showing an item from
  // the tab just left. An empty listing leaves the panel as it was.
  if (!currentListing.empty() && currentListing.front()) currentListing.front()->ClickItem();
  // The layout waits 0.02 seconds so that it runs after the rebuild, not in the middle of it. The
  // grid is placed before the scroll view resets, because the reset should see the new positions.
  Invoke("ResetListPosition", kRepositionDelay, [this] {
    if (grid) grid->Reposition();
    if (scrollView) scrollView->ResetPosition();
  });
}

void ShopItemUI::ShowItemData(const WeaponRecord& w) {
  showType = ShopItemType::Weapon;
  SetActive(groupWeapon, true);
  SetActive(groupPowerUp, false);
  SetActive(groupSpecialBundle, false);
  // The buttons work on this copy. After a purchase the argument is showingWeapon itself, which
  // makes this a harmless self-assignment.
  showingWeapon = w;
  SetText(lbName, w.itemName);
  FitWeaponIcon(spriteIcon.get(), SizeToPixels(spriteIcon.get(), w.sprName), 70, 1e9f);
  // The bars take fractions: damage 35 fills 0.35, a cooldown of 0.2 fills 0.8 because a shorter
  // wait means a faster weapon, and recoil 250 fills 0.5.
  if (sprDamage) sprDamage->SetFillAmount(w.damage / 100);
  if (sprROF) sprROF->SetFillAmount(1 - w.shootCooldown);
  if (sprRecoil) sprRecoil->SetFillAmount(w.recoilForce / 500);
  // Levels count from 0 in the store and from 1 on the label. With base ammo 30, 5 per upgrade and
  // level 2, the panel shows 30 and +10, and an owned weapon reads level 3.
  const int level = w.Level();
  std::string ammo = "[FFFFFFFF]" + std::to_string(w.baseAmmo) + "[-]";
  if (level >= 1) ammo += " [00BDFFFF]+" + std::to_string(w.upgradeAmmo * level) + "[-]";
  SetText(lbAmmoCount, ammo);
  SetText(lbUpgradePrice, std::to_string(w.priceUpgrade));
  SetText(lbAddUpgrade, PackText("upgrade") + "\n+" + std::to_string(w.upgradeAmmo) + " " + PackText("ammo"));
  const bool owned = PersistenData::checkHasItem(w.PrefKey());
  SetText(lbLevel, owned ? std::to_string(level + 1) : PackText("notunlocked"));
  CheckShowItemUnlocked(owned);
  ShowPrices(w.priceCoin);
  Tint(buttonUpgrade, PersistenData::Coin() >= w.priceUpgrade ? kUpgradeColor : kCannotAfford);
  const bool more = level < WeaponRecord::kMaxLevel;
  if (lbUpgradeDesc) {
    lbUpgradeDesc->color = more ? engine::Color::Green() : engine::Color::Red();
    lbUpgradeDesc->text = PackText(more ? "youcanupgrade" : "maximumlevel");
  }
  SetActive(groupUpgrade, more);
  // Requires ownership too, so a stored weapon id the player does not own is never shown as
  // equipped.
  const bool equipped = owned && PersistenData::UsingWeapon() == w.id;
  SetText(lbUse, PackText(equipped ? "unequip" : "equip"));
  SetActive(usingMark, equipped);
}

// Power-ups can be bought repeatedly, so the buy group stays visible and the equip controls are
// hidden, undoing whatever a weapon shown before had set.
void ShopItemUI::ShowItemData(const PowerUp& p) {
  showType = ShopItemType::PowerUp;
  SetActive(groupPowerUp, true);
  SetActive(groupWeapon, false);
  SetActive(groupSpecialBundle, false);
  showingPowerUp = p;
  SetText(lbName, p.itemName);
  SizeToPixels(spriteIcon.get(), p.sprName);
  SetText(lbAmount, std::to_string(p.Amount()));
  SetText(lbDesc, p.desc);
  SetActive(groupBuy, true);
  SetActive(groupUse, false);
  SetActive(usingMark, false);
  ShowPrices(p.price);
}

// The flag speaks for the selected item and switches the buy and use groups; the listing's entries
// each look up their own ownership.
void ShopItemUI::CheckShowItemUnlocked(bool owned) {
  for (auto& entry : currentListing)
    if (entry) entry->UpdateShowItem();
  SetActive(groupBuy, !owned);
  SetActive(groupUse, owned);
}

// A price of 0 or less hides the coin button, which is how the catalogue can list a weapon that is
// not sold for coins. The grid is laid out after the button's visibility is settled.
void ShopItemUI::ShowPrices(int price) {
  SetActive(buttonCoin, price > 0);
  Tint(buttonCoin, PersistenData::Coin() >= price ? kBuyColor : kCannotAfford);
  SetText(lbCoin, std::to_string(price));
  if (gridBuy) gridBuy->Reposition();
}

void ShopItemUI::BuyWithCoin() {
  if (showType == ShopItemType::PowerUp) {
    // A balance exactly equal to the price is enough, matching the colour test in ShowPrices.
    if (PersistenData::Coin() < showingPowerUp.price) {
      Tip();
      return;
    }
    {
      // The inner block ends the batch's lifetime before the labels are rewritten, keeping both
      // writes together and the redraw outside.
      auto batch = PersistenData::Batch();
      PersistenData::AddCoin(-showingPowerUp.price);
      showingPowerUp.SetAmount(SaturatingAdd(showingPowerUp.Amount(), 1));
    }
    SetActive(groupBuy, true);
    SetActive(groupUse, false);
    SetText(lbAmount, std::to_string(showingPowerUp.Amount()));
  } else if (showType == ShopItemType::Weapon) {
    // Its controls are hidden once owned; a press that still arrives must not charge again.
    if (PersistenData::checkHasItem(showingWeapon.PrefKey())) return;
    if (PersistenData::Coin() < showingWeapon.priceCoin) {
      Tip();
      return;
    }
    {
      auto batch = PersistenData::Batch();
      PersistenData::AddCoin(-showingWeapon.priceCoin);
      PersistenData::addNewPurchaseData(showingWeapon.PrefKey());
    }
    CheckShowItemUnlocked(true);
    // Redraws the whole panel, since owning the weapon changes the level text, the equip caption
    // and the affordability colours.
    ShowItemData(showingWeapon);
  }
}

void ShopItemUI::UpgradeWeapon() {
  // Its controls are hidden at the top level; a press that still arrives must not charge.
  if (showType != ShopItemType::Weapon || showingWeapon.Level() >= WeaponRecord::kMaxLevel) return;
  if (PersistenData::Coin() < showingWeapon.priceUpgrade) {
    Tip();
    return;
  }
  Storage* storage = Storage::instance();
  if (!storage) return;
  // The catalogue's record is looked up by id because showingWeapon is only a copy. The search
  // comes before the payment, so a weapon no longer in the catalogue costs nothing.
  auto it = std::find_if(storage->weapons.begin(), storage->weapons.end(),
                         [&](const WeaponRecord& r) { return r.id == showingWeapon.id; });
  if (it == storage->weapons.end()) return;
  {
    auto batch = PersistenData::Batch();
    PersistenData::AddCoin(-showingWeapon.priceUpgrade);
    it->SetLevel(it->Level() + 1);
  }
  ShowItemData(*it);
}

// Works as a toggle: pressing it on the weapon in use stores -1, meaning no weapon. The panel is
// redrawn afterwards because its caption and tick depend on the stored choice.
void ShopItemUI::EquipWeapon() {
  if (showType != ShopItemType::Weapon) return;
  if (PersistenData::UsingWeapon() == showingWeapon.id)
    PersistenData::UseWeapon(-1);
  else
    PersistenData::UseWeapon(showingWeapon.id);
  ShowItemData(showingWeapon);
  for (auto& entry : currentListing)
    if (entry) entry->ShowUsing();
}

void ShopItemUI::WatchVideoGet250Coins() { PersistenData::AddCoin(1000); }

void ShopItemUI::Tip() {
  SetActive(tip, true);
  Invoke("TipClose", kTipSeconds, [this] { TipClose(); });
}

void ShopItemUI::TipClose() { SetActive(tip, false); }

// Ignores the amount it is handed and reads the stored balance, as the other colour tests do. Only
// colours change here, so a coin notice in the middle of a purchase does not disturb the
// selection.
void ShopItemUI::OnCoinChange(int) {
  const int coin = PersistenData::Coin();
  if (showType == ShopItemType::Weapon) {
    Tint(buttonCoin, coin >= showingWeapon.priceCoin ? kBuyColor : kCannotAfford);
    Tint(buttonUpgrade, coin >= showingWeapon.priceUpgrade ? kUpgradeColor : kCannotAfford);
  } else if (showType == ShopItemType::PowerUp) {
    Tint(buttonCoin, coin >= showingPowerUp.price ? kBuyColor : kCannotAfford);
  }
}

// Passing the stored selection back through ShowItemData renews language and balance together. The
// other two types have no detail panel, so nothing happens for them.
void ShopItemUI::Refill() {
  if (showType == ShopItemType::Weapon)
    ShowItemData(showingWeapon);
  else if (showType == ShopItemType::PowerUp)
    ShowItemData(showingPowerUp);
}
