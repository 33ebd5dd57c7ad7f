// Writes made one batch: another connection sees none of them until the outermost batch ends, then
// all of them; the store's own reads see them at once. A store in memory takes batches as no-ops.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/prefs/memory_prefs.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/sqlite_prefs.h"

namespace {

using prefs_test::Sql;

class PrefsBatchTest : public prefs_test::QuietLog {};

TEST_F(PrefsBatchTest, ABatchReachesTheFileWholeWhenTheOutermostEnds) {
  const auto file = dir / "store.db";
  std::string error;
  std::unique_ptr<engine::Prefs> prefs = engine::SqlitePrefs::Open(file.string(), &error);
  ASSERT_EQ(error, "");
  prefs->SetInt("UserCoin", 500);
  auto onDisk = [&](const char* key) {
    return Sql(file, std::string("SELECT value FROM prefs WHERE key='") + key + "'");
  };
  {
    engine::PrefsBatch outer(prefs.get());
    prefs->SetInt("UserCoin", 200);
    {
      engine::PrefsBatch inner(prefs.get());
      prefs->SetString("UnlockedItemData", ":Weapon3");
    }
    EXPECT_EQ(prefs->GetInt("UserCoin", 0), 200) << "the store reads its own batch";
    EXPECT_EQ(onDisk("UserCoin"), "500") << "not before the outermost batch ends";
    EXPECT_EQ(onDisk("UnlockedItemData"), "");
  }
  EXPECT_EQ(onDisk("UserCoin"), "200");
  EXPECT_EQ(onDisk("UnlockedItemData"), ":Weapon3");
  prefs->SetInt("UserCoin", 100);  // back to one write a transaction
  EXPECT_EQ(onDisk("UserCoin"), "100");
  EXPECT_EQ(prefs_test::ErrorLines(), 0);

  engine::MemoryPrefs memory;
  {
    engine::PrefsBatch batch(&memory);
    memory.SetInt("UserCoin", 7);
  }
  EXPECT_EQ(memory.GetInt("UserCoin", 0), 7);
  engine::PrefsBatch none(nullptr);  // no store: nothing to do
}

}  // namespace
