/*
 * Keeps each value in a map as a variant holding the type last written, so a read succeeds only
 * for that same type and otherwise gives the caller's default. Nothing outlives the object.
 */
#include "engine/prefs/memory_prefs.h"

namespace engine {

int32_t MemoryPrefs::GetInt(std::string_view key, int32_t def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  // get_if gives null on a type mismatch: after SetFloat("k", 2), GetInt("k", 5) returns 5, not 2.
  if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
  return def;
}
float MemoryPrefs::GetFloat(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return def;
}
std::string MemoryPrefs::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(def);
}
void MemoryPrefs::SetInt(std::string_view key, int32_t value) { values_[std::string(key)] = value; }
void MemoryPrefs::SetFloat(std::string_view key, float value) { values_[std::string(key)] = value; }
void MemoryPrefs::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
}
bool MemoryPrefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
void MemoryPrefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  // A missing key is left alone, as erase must not be given end().
  if (it != values_.end()) values_.erase(it);
}
void MemoryPrefs::DeleteAll() { values_.clear(); }

}  // namespace engine
