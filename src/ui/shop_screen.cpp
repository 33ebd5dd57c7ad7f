/*
 * Builds the shop and the in-match backpack from their layouts and connects the parts to the
 * components that run them. Both builders load a root, add the screen's component to it, bind
 * fields by path, subscribe the clicks and finally hide the result. Click handlers hold a Ref and
 * test it at each click, so they do not rely on the screen outliving its buttons. The shop only
 * prepares a template for its entries, whereas the backpack makes its weapon buttons right away
 * from the catalogue in Storage.
 */
#include "ui/shop_screen.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "engine/render/sprite_atlas.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/ui/ui.h"
#include "game/game.h"
#include "language/game_languguage.h"
#include "progress/backpack_ui.h"
#include "progress/shop_item_ui.h"
#include "progress/storage.h"
#include "ui/screen_layout.h"

using engine::GameObject;
using engine::Ref;

namespace {

constexpr const char* kShopEntry = "ui/shop_item_entry.json";
constexpr const char* kBackpackEntry = "ui/backpack_entry.json";

// When the path has no button, BindButton logs it and the handler is dropped; the rest of the
// screen is still wired.
template <class Fn>
void OnClick(GameObject* root, const std::string& path, Fn fn) {
  if (engine::UIButton* b = ui::BindButton(root, path)) b->onClick.Subscribe(std::move(fn));
}

// Hands the screen's labels to the language object. Each pair holds the name of a label field
// there and a path in this layout; a slot is written only when both are found, so a missing label
// does not overwrite it with null.
void WireLabels(GameObject* root, GameLanguguage* language,
                std::initializer_list<std::pair<const char*, const char*>> labels) {
  if (!language) return;
  for (const auto& [field, path] : labels) {
    engine::UILabel* label = ui::Bind<engine::UILabel>(root, path);
    Ref<engine::UILabel>* slot = language->LabelField(field);
    if (label && slot) *slot = label;
  }
}

// A listing entry: a button that selects its item.
void RegisterShopEntry() {
  // The builder is registered under a global name while the shop may be built more than once, so
  // the flag keeps this to a single registration.
  static bool done = false;
  if (done) return;
  done = true;
  engine::TemplateBuilders::Register("shop item entry",
                                     [](GameObject& root, const nlohmann::json&, engine::BuildContext&) {
                                       auto* entry = root.AddComponent<ShopItemPrefab>();
                                       entry->sprIcon = ui::Bind<engine::UISprite>(&root, "iconHolder/icon");
                                       entry->lbName = ui::Bind<engine::UILabel>(&root, "name");
                                       entry->usingObject = ui::BindObject(&root, "using");
                                       Ref<ShopItemPrefab> e(entry);
                                       // The button has to sit on the entry's root. No child is
                                       // searched and nothing is logged without one; the entry
                                       // then just cannot be clicked.
                                       if (auto* b = root.GetComponent<engine::UIButton>())
                                         b->onClick.Subscribe([e] {
                                           if (e) e->ClickItem();
                                         });
                                     });
}

// Fills the fields of the details pane. A part the layout lacks is logged and leaves its field
// null, and the remaining fields are still bound. Renaming an object below "box/details" in the
// layout means changing its path here and in the click and label wiring of BuildShopScreen.
void BindDetails(GameObject* root, ShopItemUI* shop) {
  const std::string d = "box/details/";
  shop->spriteIcon = ui::Bind<engine::UISprite>(root, d + "iconHolder/icon");
  shop->lbName = ui::Bind<engine::UILabel>(root, d + "name");
  shop->usingMark = ui::BindObject(root, d + "using");
  shop->groupWeapon = ui::BindObject(root, d + "weapon");
  shop->groupPowerUp = ui::BindObject(root, d + "powerUp");
  shop->sprDamage = ui::Bind<engine::UISprite>(root, d + "weapon/damage/fill");
  shop->sprROF = ui::Bind<engine::UISprite>(root, d + "weapon/rof/fill");
  shop->sprRecoil = ui::Bind<engine::UISprite>(root, d + "weapon/recoil/fill");
  shop->lbAmmoCount = ui::Bind<engine::UILabel>(root, d + "weapon/ammo");
  shop->lbLevel = ui::Bind<engine::UILabel>(root, d + "weapon/level");
  shop->lbUpgradeDesc = ui::Bind<engine::UILabel>(root, d + "weapon/status");
  shop->lbDesc = ui::Bind<engine::UILabel>(root, d + "powerUp/desc");
  shop->lbAmount = ui::Bind<engine::UILabel>(root, d + "powerUp/amount");
  shop->groupBuy = ui::BindObject(root, d + "buy");
  shop->gridBuy = ui::Bind<engine::UIGrid>(root, d + "buy/grid");
  shop->buttonCoin = ui::BindObject(root, d + "buy/grid/Coin");
  shop->lbCoin = ui::Bind<engine::UILabel>(root, d + "buy/grid/Coin/price");
  shop->groupUse = ui::BindObject(root, d + "use");
  shop->buttonUse = ui::BindObject(root, d + "use/Equip");
  shop->lbUse = ui::Bind<engine::UILabel>(root, d + "use/Equip/caption");
  shop->groupUpgrade = ui::BindObject(root, d + "use/upgrade");
  shop->buttonUpgrade = ui::BindObject(root, d + "use/upgrade/Upgrade");
  shop->lbUpgradePrice = ui::Bind<engine::UILabel>(root, d + "use/upgrade/Upgrade/price");
  shop->lbAddUpgrade = ui::Bind<engine::UILabel>(root, d + "use/upgrade/adds");
}

}  // namespace

ShopItemUI* BuildShopScreen(engine::Scene& s, GameObject* ui, Game* game) {
  GameObject* root = ui::LoadScreen(s, "shop", ui);
  if (!root) return nullptr;
  auto* shop = root->AddComponent<ShopItemUI>();
  shop->ShowPanel = root;
  shop->game = game;
  Ref<ShopItemUI> r(shop);
  // Makes a click handler out of a member function: call(&ShopItemUI::HideShop) gives a closure
  // that runs HideShop on this shop as long as the Ref still holds it.
  auto call = [r](void (ShopItemUI::*fn)()) {
    return [r, fn] {
      if (r) (r.get()->*fn)();
    };
  };
  OnClick(root, "box/Back", call(&ShopItemUI::HideShop));
  shop->sprButtonWeapons = ui::Bind<engine::UISprite>(root, "box/WeaponTab");
  shop->sprButtonPowerUps = ui::Bind<engine::UISprite>(root, "box/PowerUpTab");
  OnClick(root, "box/WeaponTab", call(&ShopItemUI::ShowWeapons));
  OnClick(root, "box/PowerUpTab", call(&ShopItemUI::ShowPowerUps));
  shop->scrollView = ui::Bind<engine::UIScrollView>(root, "box/list");
  shop->grid = ui::Bind<engine::UIGrid>(root, "box/list/grid");
  RegisterShopEntry();
  if (auto t = engine::Template::Load(kShopEntry)) {
    // The loaded data is copied and given the name of the builder registered just above, so the
    // entry's file need not name it. The string must match the one in RegisterShopEntry exactly.
    // If the file does not load, shopItemPrefab stays as it was constructed.
    nlohmann::json d = t->data();
    d["builder"] = "shop item entry";
    shop->shopItemPrefab = engine::Template(std::move(d), kShopEntry);
  }
  BindDetails(root, shop);
  OnClick(root, "box/details/buy/grid/Coin", call(&ShopItemUI::BuyWithCoin));
  OnClick(root, "box/details/use/Equip", call(&ShopItemUI::EquipWeapon));
  OnClick(root, "box/details/use/upgrade/Upgrade", call(&ShopItemUI::UpgradeWeapon));
  shop->tip = ui::BindObject(root, "box/tip");
  // The pop-in is optional: a root without a scale tween adds no tweener and logs nothing.
  if (auto* pop = root->GetComponent<engine::TweenScale>()) shop->tweeners.emplace_back(pop);
  WireLabels(root, game ? game->language.get() : nullptr,
             {{"lbWeaponTab", "box/WeaponTab/caption"},
              {"lbPowerUpsTab", "box/PowerUpTab/caption"},
              {"lbNeedMoreCoin", "box/tip/text"},
              {"lbDamage", "box/details/weapon/damageCaption"},
              {"lbRateOfFire", "box/details/weapon/rofCaption"},
              {"lbRecoil", "box/details/weapon/recoilCaption"},
              {"lbAmmo", "box/details/weapon/ammoCaption"},
              {"lbLevel", "box/details/weapon/levelCaption"},
              // The status line reads "can be upgraded" below the top level; the shop writes it
              // again after every change of language.
              {"lbYouCanUpGrade", "box/details/weapon/status"},
              {"lbBuyPowerUps", "box/details/powerUp/buyCaption"},
              {"lbYouHave", "box/details/powerUp/haveCaption"},
              {"lbUpgrade", "box/details/use/upgrade/Upgrade/caption"}});
  // ShowPanel is this same root, so the whole screen starts switched off, not just a part of it.
  root->SetActive(false);
  return shop;
}

// Unlike the shop, this carries on when its layout fails to load: an empty holder takes the root's
// place, so the game still gets its backpackUI. The bindings below then log their errors and leave
// null fields, and with no grid no weapon buttons are made.
BackpackUI* BuildBackpack(engine::Scene& s, GameObject* parent, Game* game) {
  GameObject* root = ui::LoadScreen(s, "backpack", parent);
  std::optional<engine::Template> entry = engine::Template::Load(kBackpackEntry);
  if (!root) {
    root = s.CreateObject("Backpack", parent ? &parent->transform() : nullptr);
    root->AddComponent<engine::Widget>()->StretchToParent();
  }
  auto* pack = root->AddComponent<BackpackUI>();
  pack->game = game;
  if (game) game->backpackUI = pack;
  // Find is asked first so that a layout without "group" falls back to the root quietly, where
  // BindObject alone would log an error.
  GameObject* group = root->transform().Find("group") ? ui::BindObject(root, "group") : root;
  pack->backPackGroup = group;
  pack->backpackTweener = ui::Bind<engine::TweenAlpha>(root, "group/panel");
  pack->backpackGrid = ui::Bind<engine::UIGrid>(root, "group/panel/grid");
  pack->lbGuide = ui::Bind<engine::UILabel>(root, "group/guide");
  Ref<BackpackUI> p(pack);
  OnClick(root, "group/Button", [p] {
    if (p) p->ClickBackPack();
  });
  if (game && game->language) game->language->lbBtnBackPack = ui::Bind<engine::UILabel>(root, "group/Button/caption");
  // One button per weapon of the catalogue.
  const Storage* storage = Storage::instance();
  // The buttons need the grid, the entry's template and the catalogue; if one of them is absent
  // the backpack is still returned, without weapons.
  if (pack->backpackGrid && entry && storage)
    for (const WeaponRecord& w : storage->weapons) {
      GameObject* b = entry->Instantiate(s, {}, engine::Quat::Identity(), &pack->backpackGrid->transform());
      if (!b) continue;
      b->name = "Weapon" + std::to_string(w.id);
      auto* item = b->AddComponent<BackPackItemPrefab>();
      item->id = w.id;
      item->backpack = pack;
      if (auto* icon = ui::Bind<engine::UISprite>(b, "iconHolder/icon")) {
        icon->spriteName = w.sprName;
        // Its picture's shape, within the box the layout gives the icon.
        if (const engine::SpriteInfo* info = engine::SpriteAtlas::Default().Find(w.sprName)) {
          // The smaller ratio keeps the whole picture inside the box, and the 1 stops small
          // pictures from being enlarged. In a 100x50 box a 200x80 picture has ratios 0.5 and
          // 0.625, so it becomes 100x40; a 60x30 picture stays 60x30.
          const float k = std::min({1.0f, icon->width / info->pixelSize.x, icon->height / info->pixelSize.y});
          icon->width = info->pixelSize.x * k;
          icon->height = info->pixelSize.y * k;
        }
      }
      if (auto* name = ui::Bind<engine::UILabel>(b, "name")) name->text = w.itemName;
      Ref<BackPackItemPrefab> it(item);
      // The empty path starts at the entry itself, so the button may be on its root or on a child.
      if (engine::UIButton* button = ui::BindButton(b, ""))
        button->onClick.Subscribe([it] {
          if (it) it->ClickThisItem();
        });
      // Follows the catalogue's order. A weapon whose entry could not be instantiated was skipped
      // above and has no pair here.
      pack->listItems.push_back({w.id, b});
    }
  // With a separate group the root stays active and only the group is hidden; without one they are
  // the same object and all of it is hidden.
  group->SetActive(false);
  return pack;
}
