// A few thousand mutated callback messages and ad assets on every run; the long run is its own
// test program, labelled fuzz.
#include <gtest/gtest.h>

#include "ads/ad_fuzz.h"

namespace {

std::string Faults(const ad_fuzz::Result& r) {
  std::string out;
  for (const auto& f : r.faults) out += "\n  " + f;
  return out;
}

TEST(AdFuzz, MalformedCallbackMessagesAreRefusedWithOneLineAndChangeNothing) {
  const ad_fuzz::Result r = ad_fuzz::FuzzMessages(5000, 1);
  EXPECT_TRUE(r.faults.empty()) << Faults(r);
  EXPECT_GT(r.refused, 0u);
  EXPECT_GT(r.accepted, 0u) << "the mutator still makes messages the bridge takes";
}

TEST(AdFuzz, MalformedAdAssetsAreSkippedWithOneLineAndLeaveTheOthers) {
  const ad_fuzz::Result r = ad_fuzz::FuzzAssets(3000, 1, 60);
  EXPECT_TRUE(r.faults.empty()) << Faults(r);
  EXPECT_GT(r.refused, 0u);
  EXPECT_GT(r.accepted, 0u);
}

}  // namespace
