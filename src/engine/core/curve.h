#pragma once
// A curve of (time, value) keys, evaluated with linear interpolation and clamped at both ends.
// Used for the force curves of templates, which are data.
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Curve {
 public:
  struct Key {
    float time;
    float value;
  };
  Curve() = default;
  explicit Curve(std::vector<Key> keys);
  float Evaluate(float t) const;
  const std::vector<Key>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }

  // Reads [[t, v], ...] or [{"t": .., "v": ..}, ...]; false (and an empty curve) on malformed data.
  static bool FromJson(const nlohmann::json& j, Curve& out);

 private:
  std::vector<Key> keys_;  // sorted by time
};

}  // namespace engine
