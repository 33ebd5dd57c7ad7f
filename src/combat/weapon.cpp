#include "combat/weapon.h"

#include <algorithm>

#include "engine/app/engine.h"

namespace {
constexpr int kMaxLevel = 9;
}

// Clamped on the way in as well: a hand-edited level past 9 would otherwise hand out ammunition that
// no upgrade can buy.
int WeaponRecord::Level() const {
  engine::Engine* e = engine::Engine::Current();
  int stored = e ? e->prefs().GetInt(PrefKey(), 0) : 0;
  return std::clamp(stored, 0, kMaxLevel);
}

void WeaponRecord::SetLevel(int level) const {
  if (engine::Engine* e = engine::Engine::Current()) e->prefs().SetInt(PrefKey(), std::clamp(level, 0, kMaxLevel));
}
