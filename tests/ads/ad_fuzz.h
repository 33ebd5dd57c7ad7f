#pragma once
// A seeded mutator for the ad layer's outside input: callback messages from the phone's side and ad
// configuration files. Each case is checked: a refused one leaves one log line and changes nothing;
// an accepted one keeps the invariants of what was read. The same seed gives the same cases.
#include <cstdint>
#include <string>
#include <vector>

namespace ad_fuzz {

struct Result {
  uint64_t cases = 0, refused = 0, accepted = 0;
  std::vector<std::string> faults;  // what went wrong, the first few
};

// `n` callback messages, through the real bridge and scheduler of one engine.
Result FuzzMessages(uint64_t n, uint64_t seed);
// `n` ad unit and settings texts; every `loaderEvery`-th goes through the real loader beside a good
// unit, in its own engine.
Result FuzzAssets(uint64_t n, uint64_t seed, uint64_t loaderEvery);

}  // namespace ad_fuzz
