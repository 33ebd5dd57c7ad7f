#pragma once
// Preference store kept in memory: for tests, and the fallback when no file can be used.
#include <map>
#include <string>
#include <variant>

#include "engine/prefs/prefs.h"

namespace engine {

class MemoryPrefs : public Prefs {
 public:
  int32_t GetInt(std::string_view key, int32_t def) const override;
  float GetFloat(std::string_view key, float def) const override;
  std::string GetString(std::string_view key, std::string_view def) const override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

 private:
  using Value = std::variant<int32_t, float, std::string>;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
