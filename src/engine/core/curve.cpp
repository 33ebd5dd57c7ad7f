/*
 * Keeps keys sorted by time and interpolates between the two around a given time, holding the end
 * values outside them and giving 0 when there are none.
 */
#include "engine/core/curve.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

Curve::Curve(std::vector<Key> keys) : keys_(std::move(keys)) {
  // Stable, so keys sharing a time keep their given order and form a step.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float Curve::Evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (!(t > keys_.front().time)) return keys_.front().value;  // NaN too: it would run past the end
  if (t >= keys_.back().time) return keys_.back().value;
  // The clamps above guarantee a key on each side of `t`. With keys (0, 0) and (2, 10), 0.5 gives
  // 10 * 0.25 = 2.5.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
  const Key& b = *it;
  const Key& a = *(it - 1);
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  return a.value + (b.value - a.value) * ((t - a.time) / span);
}

bool Curve::FromJson(const nlohmann::json& j, Curve& out) {
  out = Curve();
  if (!j.is_array()) return false;
  std::vector<Key> keys;
  for (auto& k : j) {
    if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number()) {
      keys.push_back({k[0].get<float>(), k[1].get<float>()});
    } else if (k.is_object() && k.contains("t") && k.contains("v") && k["t"].is_number() && k["v"].is_number()) {
      keys.push_back({k["t"].get<float>(), k["v"].get<float>()});
    } else {
      return false;
    }
  }
  out = Curve(std::move(keys));
  return true;
}

}  // namespace engine
