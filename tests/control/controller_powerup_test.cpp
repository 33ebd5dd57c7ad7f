// The three power-ups on real stickmen: what each spends and does, when they do nothing, the freeze
// of everyone but the caster and its renewal, and the revive.
#include <vector>

#include "controller_world.h"
#include "engine/ui/label.h"
#include "progress/persisten_data.h"
#include "ui/ingame_ui.h"

namespace {

// Stock writes the three counters and Stocks reads them back in the same order, heal, immortality,
// freeze, so a test can compare all of them at once. Each test starts with two of each. Hurt deals
// real damage, and Frozen gives one flag per player slot with the caster in slot 0.
class ControllerPowerUpTest : public control_test::ControlWorld {
 protected:
  void SetUp() override {
    ControlWorld::SetUp();
    // Without this check a failed base SetUp would lead to a lookup through a null stickman on the
    // next line.
    if (HasFatalFailure()) return;
    health = me->GetComponent<CharacterHealth>();
    Stock(2, 2, 2);
  }
  static void Stock(int heal, int immo, int freeze) {
    PersistenData::SetHealPowerUps(heal);
    PersistenData::SetImmoPowerUps(immo);
    PersistenData::SetFreezePowerUps(freeze);
  }
  static std::vector<int> Stocks() {
    return {PersistenData::HealPowerUps(), PersistenData::ImmoPowerUps(), PersistenData::FreezePowerUps()};
  }
  // Real damage, past the spawn grace and the hit cooldown.
  static void Hurt(CharacterInformation* who, float damage) {
    auto* h = who->GetComponent<CharacterHealth>();
    h->sinceSpawn = h->sinceDamage = 10;
    h->TakeDamage(damage, nullptr, false);
  }
  // Opponents in slots 1..3; the one in slot 3 is dead.
  void AddOpponents() {
    // The opponents stand at 2.5, 5 and 7.5 units, each on a layer of its own. A failed assertion
    // here leaves only this helper, not the test that called it.
    for (int slot = 1; slot <= 3; ++slot) ASSERT_TRUE(AddStickman(2.5f * slot, slot));
    Hurt(game->players[3].get(), 1000);
    ASSERT_FALSE(game->players[3]->isAlive);
  }
  std::vector<bool> Frozen() const {
    std::vector<bool> f;
    // An empty slot counts as not frozen, so the result has one entry for each slot whoever is in
    // it.
    for (auto& p : game->players) f.push_back(p && p->freeze);
    return f;
  }
  CharacterHealth* health = nullptr;
};

TEST_F(ControllerPowerUpTest, NothingIsSpentWithoutStockControlOrLife) {
  AddOpponents();
  using Use = void (Controller::*)();
  const std::vector<Use> uses = {&Controller::UseHealthPowerUp, &Controller::UseImmoPowerUp,
                                 &Controller::UseFreezePowerUp};
  struct Case {
    const char* what;
    int stock;
    bool bound, control, alive;
  };
  // The unbound row has to come first: once a later row has called SetControl, nothing in the loop
  // unbinds the stickman again.
  const std::vector<Case> cases = {
      {"before a stickman is bound", 2, false, true, true},
      {"empty stock", 0, true, true, true},
      {"control off", 2, true, false, true},
      {"dead", 2, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.bound) controller->SetControl(me, game);
    c.control ? controller->ShowController() : controller->HideController(false);
    // Only the flag is changed, so the dead row tests the power-up's own check with the rest of
    // the stickman intact.
    me->isAlive = c.alive;
    for (int k = 0; k < 3; ++k) {
      Stock(c.stock, c.stock, c.stock);
      // Health is put well below full, so a heal that slipped through would show as a change from
      // 30.
      health->currentHealth = 30;
      Controller* ctl = controller;  // (controller->*f)() trips a false vptr report in GCC's UBSan
      (ctl->*uses[k])();
      EXPECT_EQ(Stocks(), std::vector<int>(3, c.stock)) << "power-up " << k;
      EXPECT_EQ(health->currentHealth, 30);
      EXPECT_TRUE(health->CanTakeDamage);
      EXPECT_EQ(Frozen(), std::vector<bool>(4, false));
    }
    me->isAlive = true;
  }
}

TEST_F(ControllerPowerUpTest, HealFillsAndTheCountersShowTheNewStock) {
  engine::GameObject* hudObj = w->engine.scene().CreateObject("HUD");
  auto* hud = hudObj->AddComponent<IngameUI>();
  for (int i = 0; i < 3; ++i) {
    // Each label gets a button as its parent, because the button, not the label, is what the HUD
    // hides when the stock runs out.
    engine::GameObject* button = w->engine.scene().CreateObject("button", &hudObj->transform());
    hud->lbPowerUpCount[i] =
        w->engine.scene().CreateObject("count", &button->transform())->AddComponent<engine::UILabel>();
  }
  game->ingameUI = hud;
  Bind();
  Hurt(me, 40);
  ASSERT_LT(health->currentHealth, health->maxHealth);
  controller->UseHealthPowerUp();
  EXPECT_EQ(health->currentHealth, health->maxHealth);
  // Only the heal counter drops, 2 to 1; the other two stay untouched.
  EXPECT_EQ(Stocks(), (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(hud->lbPowerUpCount[0]->text, "1");
  controller->UseHealthPowerUp();
  EXPECT_EQ(PersistenData::HealPowerUps(), 0);
  EXPECT_FALSE(hud->lbPowerUpCount[0]->transform().parent()->gameObject()->activeSelf()) << "an empty button hides";
}

TEST_F(ControllerPowerUpTest, ImmortalityLastsFiveSeconds) {
  Bind();
  controller->UseImmoPowerUp();
  EXPECT_EQ(PersistenData::ImmoPowerUps(), 1);
  EXPECT_FALSE(health->CanTakeDamage);
  // The end is bracketed, not hit exactly: still immortal after 294 frames (4.9 s), vulnerable
  // again after 306 (5.1 s).
  Frames(FramesFor(4.9f));
  EXPECT_FALSE(health->CanTakeDamage);
  Frames(FramesFor(0.2f));
  EXPECT_TRUE(health->CanTakeDamage);
}

TEST_F(ControllerPowerUpTest, FreezeHoldsEveryoneButTheCasterDeadOnesIncluded) {
  AddOpponents();
  Bind();
  controller->UseFreezePowerUp();
  EXPECT_EQ(PersistenData::FreezePowerUps(), 1);
  // Slot 0 is the caster and stays free, while the dead opponent in slot 3 is frozen with the
  // living ones.
  EXPECT_EQ(Frozen(), (std::vector<bool>{false, true, true, true}));
  Frames(FramesFor(2.9f));
  EXPECT_EQ(Frozen(), (std::vector<bool>{false, true, true, true}));
  // The checks at 2.9 s and 3.1 s close in on a freeze of three seconds.
  Frames(FramesFor(0.2f));
  EXPECT_EQ(Frozen(), std::vector<bool>(4, false));
}

TEST_F(ControllerPowerUpTest, ASecondFreezeHoldsUntilThreeSecondsAfterIt) {
  AddOpponents();
  Bind();
  controller->UseFreezePowerUp();
  // The second use comes at 2 s, while the first freeze still holds. The first thaw would fall at
  // 3 s, the second at 5 s, so the checks at 4.9 s and 5.1 s tell which of them counts.
  Frames(FramesFor(2));
  controller->UseFreezePowerUp();
  EXPECT_EQ(PersistenData::FreezePowerUps(), 0);
  Frames(FramesFor(2.9f));  // 4.9 s after the first use: the first thaw must not have come
  EXPECT_EQ(Frozen(), (std::vector<bool>{false, true, true, true}));
  Frames(FramesFor(0.2f));
  EXPECT_EQ(Frozen(), std::vector<bool>(4, false));
}

TEST_F(ControllerPowerUpTest, APauseDuringAFreezeDoesNotHoldTheOthersForTheRestOfTheMatch) {
  AddOpponents();
  Bind();
  controller->UseFreezePowerUp();
  Frames(FramesFor(1));
  // This switches the controller's object off in the middle of the freeze, so the thaw must not be
  // lost when the object goes inactive.
  controller->HideController(true);  // what a pause does to the overlay
  Frames(3);
  controller->ShowController();
  // About 4.5 s after the use, well past the three seconds, everybody has to be free again.
  Frames(FramesFor(3.5f));
  EXPECT_EQ(Frozen(), std::vector<bool>(4, false));
}

TEST_F(ControllerPowerUpTest, ReviveRestoresFullHealthWithImmortalityAndControl) {
  Bind();
  Hurt(me, 1000);
  ASSERT_FALSE(me->isAlive);
  // The overlay is off and control is gone before the revive, so the checks below prove that
  // Revive itself brings both back.
  controller->HideController(true);
  controller->Revive();
  EXPECT_TRUE(me->isAlive);
  EXPECT_EQ(health->currentHealth, health->maxHealth);
  EXPECT_FALSE(health->CanTakeDamage);
  EXPECT_TRUE(controller->canControl);
  EXPECT_TRUE(controller->gameObject()->activeSelf());
  // The immortality given by the revive has to end as well: 5.1 s later damage counts again.
  Frames(FramesFor(5.1f));
  EXPECT_TRUE(health->CanTakeDamage);
}

}  // namespace
