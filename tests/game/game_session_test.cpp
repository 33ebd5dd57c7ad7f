// The map rotation: refilled and shuffled at every match start, cycled wave by wave.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/game_session.h"
#include "support/log_lines.h"

namespace {

// The order the rotation must hold after a shuffle from `rng`: j is drawn over the whole list.
std::vector<int> ExpectedShuffle(std::vector<int> ids, engine::Random& rng) {
  // The range is half-open, so every draw is a valid index and an entry may also be swapped with
  // itself.
  const int n = static_cast<int>(ids.size());
  // A list of fewer than two entries uses up no random numbers, so the mirror generator stays in
  // step with the engine's.
  if (n < 2) return ids;
  // Three ids take exactly two draws, for i = 2 and then i = 1. Both the number and the order of
  // the draws matter, because the second-match test goes on drawing from the same generator.
  for (int i = n - 1; i >= 1; --i) std::swap(ids[rng.Range(0, n)], ids[i]);
  return ids;
}

std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class GameSessionTest : public ::testing::TestWithParam<uint64_t> {};

TEST_P(GameSessionTest, PoolOfThreeIsShuffledOverTheWholeListAndCycledWaveByWave) {
  engine::Engine engine({.seed = GetParam()});
  // A second generator with the engine's seed yields the same numbers without taking any from the
  // engine, so the shuffle can be predicted.
  engine::Random mirror(GetParam());
  GameSession s;
  s.ResetSessionData({4, 7, 9});

  std::vector<int> order = ExpectedShuffle({4, 7, 9}, mirror);
  EXPECT_EQ(s.currentMapID, order[0]);
  EXPECT_EQ(s.sessionCount, 0);
  // Wave 1 took the front entry to the back.
  std::vector<int> rotated = {order[1], order[2], order[0]};
  EXPECT_EQ(s.availableMapIDs, rotated);

  std::vector<int> waves = {s.currentMapID};
  // With three ids, wave 4 is back at order[0]. The count starts at 0 in wave 1, so it stays one
  // behind the wave number.
  for (int w = 2; w <= 4; ++w) {
    s.NextSession();
    waves.push_back(s.currentMapID);
    EXPECT_EQ(s.sessionCount, w - 1);
  }
  EXPECT_EQ(waves, (std::vector<int>{order[0], order[1], order[2], order[0]}));
}

TEST_P(GameSessionTest, SecondMatchHoldsEveryIdTwiceShuffledOverAllSix) {
  engine::Engine engine({.seed = GetParam()});
  engine::Random mirror(GetParam());
  GameSession s;
  s.ResetSessionData({1, 2, 3});
  s.NextSession();  // a wave was played
  std::vector<int> before = ExpectedShuffle({1, 2, 3}, mirror);
  // The reset takes the first map and NextSession the second, so a shuffled a, b, c now reads c,
  // a, b.
  std::rotate(before.begin(), before.begin() + 2, before.end());  // two GetNextMap calls so far
  ASSERT_EQ(s.availableMapIDs, before);

  // The second reset keeps the three entries left from the first match, appends the new ids behind
  // them and shuffles all six. The mirror must not be seeded again: it carries on after the two
  // draws of the first shuffle.
  s.ResetSessionData({1, 2, 3});
  std::vector<int> appended = before;
  appended.insert(appended.end(), {1, 2, 3});
  std::vector<int> order = ExpectedShuffle(appended, mirror);
  EXPECT_EQ(s.currentMapID, order[0]);
  EXPECT_EQ(s.sessionCount, 0) << "a new match counts waves from 0 again";
  // Sorting leaves the order out and proves only that no id was lost or doubled; the exact order
  // is checked below.
  EXPECT_EQ(Sorted(s.availableMapIDs), (std::vector<int>{1, 1, 2, 2, 3, 3}));
  std::vector<int> rotated(order.begin() + 1, order.end());
  rotated.push_back(order[0]);
  EXPECT_EQ(s.availableMapIDs, rotated);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GameSessionTest, ::testing::Values(1u, 2u, 77u, 12345u),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

TEST(GameSession, PoolOfOneAlwaysGivesThatMapAndDrawsNothing) {
  engine::Engine engine({.seed = 5});
  GameSession s;
  s.ResetSessionData({3});
  for (int w = 0; w < 3; ++w) {
    EXPECT_EQ(s.currentMapID, 3);
    s.NextSession();
  }
  EXPECT_EQ(s.sessionCount, 3);
  // No shuffle took place: the engine's random source is where a fresh one of the seed starts.
  engine::Random fresh(5);
  // Equal next values show that neither the reset nor the three waves drew a number.
  EXPECT_EQ(engine.random().NextU32(), fresh.NextU32());
}

TEST(GameSession, GetNextMapMovesOnlyTheFrontEntryWhenItsValueComesAgainLater) {
  GameSession s;
  // The 5 stands here twice on purpose: removing by value instead of by position would take both
  // and leave 7, 9, 5.
  s.availableMapIDs = {5, 7, 5, 9};
  EXPECT_EQ(s.GetNextMap(), 5);
  EXPECT_EQ(s.availableMapIDs, (std::vector<int>{7, 5, 9, 5}));
  EXPECT_EQ(s.GetNextMap(), 7);
  EXPECT_EQ(s.availableMapIDs, (std::vector<int>{5, 9, 5, 7}));
}

TEST(GameSession, AnEmptyRotationSaysSoAndKeepsTheCurrentMap) {
  engine::Engine engine;
  // Quiet mode and the kept lines are static and outlive this test, so the lines are cleared first
  // and quiet mode is switched off again at the end.
  engine::Log::SetQuiet(true);
  engine::Log::ClearLines();
  GameSession s;
  s.currentMapID = 2;
  s.ResetSessionData({});
  EXPECT_EQ(s.currentMapID, 2);
  s.NextSession();
  EXPECT_EQ(s.currentMapID, 2);
  // The wave still counts although no map could be drawn.
  EXPECT_EQ(s.sessionCount, 1);
  EXPECT_TRUE(test_support::Logged("GameSession: the map rotation is empty; the map stays 2"));
  engine::Log::SetQuiet(false);
}

}  // namespace
