// The long run of the ad layer's fuzzing: a million callback messages and a hundred thousand ad
// assets, with the counts printed. Run it with `ctest -L fuzz`.
#include <gtest/gtest.h>

#include <cstdio>

#include "ads/ad_fuzz.h"

namespace {

void Print(const char* what, const ad_fuzz::Result& r) {
  std::printf("%s: %llu cases, %llu refused, %llu accepted, %zu faults\n", what,
              static_cast<unsigned long long>(r.cases), static_cast<unsigned long long>(r.refused),
              static_cast<unsigned long long>(r.accepted), r.faults.size());
  for (const auto& f : r.faults) std::printf("  %s\n", f.c_str());
}

TEST(AdFuzzLong, AMillionCallbackMessages) {
  const ad_fuzz::Result r = ad_fuzz::FuzzMessages(1000000, 20261225);
  Print("messages", r);
  EXPECT_TRUE(r.faults.empty());
}

TEST(AdFuzzLong, AHundredThousandAdAssets) {
  const ad_fuzz::Result r = ad_fuzz::FuzzAssets(100000, 20261225, 500);
  Print("assets", r);
  EXPECT_TRUE(r.faults.empty());
}

}  // namespace
