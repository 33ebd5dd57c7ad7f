// A game killed in the middle of shopping: a child process buys weapons, upgrades and power-ups
// through the shop on a real SQLite store file as fast as it can, and is killed (SIGKILL) at a
// random moment, again and again on the same file. After every kill the store opens clean and its
// books balance: the coins left and the prices of everything it holds add up to the coins it
// started with, so no coin was lost or made and nothing is owned that was not paid for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "combat/weapon.h"
#include "engine/app/engine.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/sqlite_prefs.h"
#include "engine/scene/scene.h"
#include "progress/persisten_data.h"
#include "progress/shop_item_ui.h"
#include "progress/storage.h"

namespace {

constexpr int kStartCoins = 50'000'000;
constexpr int kKills = 30;

// Shops until killed, one byte down `progress` after every press of a button.
[[noreturn]] void ShopForever(const std::string& store, int progress, unsigned seed) {
  engine::Log::SetQuiet(true);
  engine::Engine e;
  std::string error;
  e.SetPrefs(engine::SqlitePrefs::Open(store, &error));
  if (!error.empty()) _exit(3);
  e.scene().CreateObject("Storage")->AddComponent<Storage>();
  auto* shop = e.scene().CreateObject("Shop")->AddComponent<ShopItemUI>();
  const Storage* storage = Storage::instance();
  if (!storage || storage->weapons.empty() || storage->powerUps.empty()) _exit(4);
  std::mt19937 pick(seed);
  for (;;) {
    const WeaponRecord& w = storage->weapons[pick() % storage->weapons.size()];
    switch (pick() % 3) {
      case 0:
        shop->ShowItemData(w);
        shop->BuyWithCoin();
        break;
      case 1:
        shop->ShowItemData(w);
        if (PersistenData::checkHasItem(w.PrefKey())) shop->UpgradeWeapon();
        break;
      default: shop->ShowItemData(storage->powerUps[pick() % storage->powerUps.size()]); shop->BuyWithCoin();
    }
    const char tick = 1;
    if (write(progress, &tick, 1) != 1) _exit(5);
  }
}

class PurchaseKillTest : public prefs_test::QuietLog {};

TEST_F(PurchaseKillTest, KilledAtAnyMomentTheCoinsAndWhatTheyBoughtStillBalance) {
  const std::string store = (dir / "store.db").string();
  {
    std::string error;
    auto prefs = engine::SqlitePrefs::Open(store, &error);
    ASSERT_EQ(error, "");
    prefs->SetInt("UserCoin", kStartCoins);
  }
  // The catalogue the child prices things by, read by an engine gone before the first child starts.
  std::vector<WeaponRecord> weapons;
  std::vector<PowerUp> powerUps;
  {
    engine::Engine here;
    here.scene().CreateObject("Storage")->AddComponent<Storage>();
    const Storage* storage = Storage::instance();
    ASSERT_TRUE(storage && !storage->weapons.empty());
    weapons = storage->weapons;
    powerUps = storage->powerUps;
  }

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 chance(seed);
  int64_t purchases = 0;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      ShopForever(store, pipeFds[1], seed + static_cast<unsigned>(round));
    }
    close(pipeFds[1]);
    // Some presses in, then a moment more, so the kill lands anywhere in a purchase.
    const int presses = 1 + static_cast<int>(chance() % 40);
    char tick = 0;
    int seen = 0;
    while (seen < presses && read(pipeFds[0], &tick, 1) == 1) ++seen;
    usleep(static_cast<useconds_t>(chance() % 400));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
    ASSERT_EQ(seen, presses) << "the child stopped shopping early";
    purchases += seen;

    std::string error;
    std::unique_ptr<engine::Prefs> prefs = engine::SqlitePrefs::Open(store, &error);
    ASSERT_EQ(error, "") << "the store opens as it was left";
    int64_t books = prefs->GetInt("UserCoin", 0);
    const std::string owned = ":" + prefs->GetString("UnlockedItemData", "") + ":";
    for (const WeaponRecord& w : weapons) {
      const std::string id = ":" + w.PrefKey() + ":";
      const size_t at = owned.find(id);
      const int level = prefs->GetInt(w.PrefKey(), 0);
      if (at != std::string::npos) {
        books += w.priceCoin;
        EXPECT_EQ(owned.find(id, at + 1), std::string::npos) << w.PrefKey() << " owned twice";
      } else {
        EXPECT_EQ(level, 0) << w.PrefKey() << " upgraded but not owned";
      }
      books += static_cast<int64_t>(level) * w.priceUpgrade;
    }
    for (const PowerUp& p : powerUps) books += static_cast<int64_t>(prefs->GetInt(p.PrefKey(), 0)) * p.price;
    ASSERT_EQ(books, kStartCoins) << "coins left plus prices paid";
  }
  EXPECT_GT(purchases, kKills) << "the child got through purchases between the kills";
}

}  // namespace
