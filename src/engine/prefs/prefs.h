#pragma once
// Typed key-value preference store: 32-bit ints, 32-bit floats and texts under text keys. Every read
// names its own default, returned when the key is absent or holds another type. Every write is
// durable when it returns; inside a batch (PrefsBatch), the batch's writes become durable together
// when its outermost batch ends, and a crash before that loses all of them, never a part.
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

  // Batches nest; only the outermost end makes its writes durable. Reads inside a batch see its
  // writes. A store that writes nothing to disk has nothing to do.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
};

// Several writes that belong together (a price paid and the thing bought) as one: all or none of
// them survive a crash. Scoped; a null store is allowed and does nothing.
class PrefsBatch {
 public:
  explicit PrefsBatch(Prefs* prefs) : prefs_(prefs) {
    if (prefs_) prefs_->BeginBatch();
  }
  ~PrefsBatch() {
    if (prefs_) prefs_->EndBatch();
  }
  PrefsBatch(const PrefsBatch&) = delete;
  PrefsBatch& operator=(const PrefsBatch&) = delete;

 private:
  Prefs* prefs_;
};

}  // namespace engine
