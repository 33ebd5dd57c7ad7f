#pragma once
// Typed key-value preference store: 32-bit ints, 32-bit floats and texts under text keys. Every read
// names its own default, returned when the key is absent or holds another type. Every write is
// durable when it returns.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  virtual ~Prefs() = default;
  virtual int32_t GetInt(std::string_view key, int32_t def) const = 0;
  virtual float GetFloat(std::string_view key, float def) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view def) const = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
};

}  // namespace engine
