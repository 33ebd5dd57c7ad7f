// Both stores keep the same promises: typed values come back bit for bit, a read of an absent key or
// of another type gives that read's own default, and (on disk) all of it survives closing the store.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs/memory_prefs.h"
#include "engine/prefs/sqlite_prefs.h"
#include "prefs_test_util.h"

using namespace engine;
using namespace prefs_test;

namespace {

struct MemoryBackend {
  static constexpr bool kPersists = false;
  static std::unique_ptr<Prefs> Open(const fs::path&) { return std::make_unique<MemoryPrefs>(); }
};

struct SqliteBackend {
  static constexpr bool kPersists = true;
  static std::unique_ptr<Prefs> Open(const fs::path& dir) {
    std::string error;
    auto p = SqlitePrefs::Open((dir / "prefs.db").string(), &error);
    EXPECT_EQ(error, "");
    EXPECT_NE(dynamic_cast<SqlitePrefs*>(p.get()), nullptr);
    return p;
  }
};

using Value = std::variant<int32_t, float, std::string>;

struct Case {
  const char* what;
  std::string key;
  std::vector<Value> writes;  // in order; the last one is what the key holds
};

constexpr float kInf = std::numeric_limits<float>::infinity();

std::vector<Case> Cases() {
  using namespace std::string_literals;
  return {
      {"absent key", "never-set", {}},
      {"zero", "i0", {0}},
      {"int32 min", "imin", {std::numeric_limits<int32_t>::min()}},
      {"int32 max", "imax", {std::numeric_limits<int32_t>::max()}},
      {"minus one", "ineg", {-1}},
      {"float with no short decimal form", "f01", {0.1f}},
      {"float close to one", "f1", {std::nextafter(1.0f, 2.0f)}},
      {"negative zero", "fnz", {-0.0f}},
      {"smallest denormal", "fden", {std::numeric_limits<float>::denorm_min()}},
      {"largest float", "fmax", {std::numeric_limits<float>::max()}},
      {"infinity", "finf", {kInf}},
      {"minus infinity", "fninf", {-kInf}},
      {"not a number", "fnan", {std::numeric_limits<float>::quiet_NaN()}},
      {"empty text", "sempty", {""s}},
      {"colons", "scolon", {"a:b::c:"s}},
      {"quotes", "squote", {"it's \"quoted\" ''"s}},
      {"SQL in the value", "ssql", {"x'); DROP TABLE prefs; --"s}},
      {"non-ASCII", "sutf8", {"日本語 ñ — 🥊"s}},
      {"bytes that are not UTF-8", "sbytes", {"\xff\xfe\x80 \xc3"s}},
      {"embedded NUL", "snul", {"a\0b\0"s}},
      {"long text", "slong", {std::string(200000, 'x')}},
      {"int then text", "mix1", {7, "seven"s}},
      {"text then float", "mix2", {"x"s, 2.5f}},
      {"float then int", "mix3", {2.5f, 3}},
      {"int overwritten by int", "mix4", {1, 2, 3}},
      {"empty key", "", {42}},
      {"key with quotes and colons", "k'\":x;--", {5}},
      {"key with NUL and non-ASCII", "k\0ü"s, {6}},
  };
}

constexpr int32_t kIntDefaults[] = {12345, -9};
constexpr float kFloatDefaults[] = {-7.25f, 1e30f};
const char* const kTextDefaults[] = {"fallback", ""};

bool SameFloat(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

void ExpectHolds(const Prefs& prefs, const Case& c, const char* when) {
  SCOPED_TRACE(std::string(c.what) + ", " + when);
  std::optional<Value> last;
  if (!c.writes.empty()) last = c.writes.back();
  EXPECT_EQ(prefs.HasKey(c.key), last.has_value());
  // Each read is made with two different defaults, so a default cannot pass for a stored value.
  for (int d = 0; d < 2; ++d) {
    auto* i = last ? std::get_if<int32_t>(&*last) : nullptr;
    EXPECT_EQ(prefs.GetInt(c.key, kIntDefaults[d]), i ? *i : kIntDefaults[d]);
    auto* f = last ? std::get_if<float>(&*last) : nullptr;
    float gotF = prefs.GetFloat(c.key, kFloatDefaults[d]);
    float wantF = f ? *f : kFloatDefaults[d];
    EXPECT_TRUE(SameFloat(gotF, wantF)) << "got " << gotF << " want " << wantF;
    auto* s = last ? std::get_if<std::string>(&*last) : nullptr;
    std::string gotS = prefs.GetString(c.key, kTextDefaults[d]);
    EXPECT_EQ(gotS, s ? *s : std::string(kTextDefaults[d]));
  }
}

void Apply(Prefs& prefs, const Case& c) {
  for (const Value& v : c.writes) {
    if (auto* i = std::get_if<int32_t>(&v)) prefs.SetInt(c.key, *i);
    if (auto* f = std::get_if<float>(&v)) prefs.SetFloat(c.key, *f);
    if (auto* s = std::get_if<std::string>(&v)) prefs.SetString(c.key, *s);
  }
}

template <class Backend>
class PrefsBackends : public QuietLog {
 protected:
  void TearDown() override {
    prefs.reset();
    QuietLog::TearDown();
  }
  // The store as the next run of the game sees it (the same one for a store in memory).
  void Reopen() {
    if (!Backend::kPersists) return;
    prefs.reset();
    prefs = Backend::Open(dir);
  }
  std::unique_ptr<Prefs> prefs;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
class BackendNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
  }
};
TYPED_TEST_SUITE(PrefsBackends, Backends, BackendNames);

TYPED_TEST(PrefsBackends, TypedValuesRoundTripAndOtherReadsGiveTheirDefault) {
  this->prefs = TypeParam::Open(this->dir);
  const std::vector<Case> cases = Cases();
  // All keys live in one store, so one key's writes must not leak into another's.
  for (const Case& c : cases) Apply(*this->prefs, c);
  for (const Case& c : cases) ExpectHolds(*this->prefs, c, "as written");
  this->Reopen();
  for (const Case& c : cases) ExpectHolds(*this->prefs, c, "after reopening");
  EXPECT_EQ(ErrorLines(), 0);
}

TYPED_TEST(PrefsBackends, DeletesAreKeptToo) {
  this->prefs = TypeParam::Open(this->dir);
  Prefs* p = this->prefs.get();
  p->SetInt("a", 1);
  p->SetFloat("b", 2.0f);
  p->SetString("c", "three");
  p->DeleteKey("b");
  p->DeleteKey("not there");
  this->Reopen();
  p = this->prefs.get();
  EXPECT_TRUE(p->HasKey("a"));
  EXPECT_FALSE(p->HasKey("b"));
  EXPECT_EQ(p->GetFloat("b", -1.0f), -1.0f);
  EXPECT_EQ(p->GetString("c", ""), "three");
  // A key deleted and set again is back, with its new type.
  p->DeleteKey("a");
  p->SetString("a", "again");
  this->Reopen();
  p = this->prefs.get();
  EXPECT_EQ(p->GetString("a", ""), "again");
  EXPECT_EQ(p->GetInt("a", -1), -1);

  p->DeleteAll();
  EXPECT_FALSE(p->HasKey("a"));
  EXPECT_FALSE(p->HasKey("c"));
  this->Reopen();
  p = this->prefs.get();
  EXPECT_FALSE(p->HasKey("a"));
  EXPECT_FALSE(p->HasKey("c"));
  p->SetInt("after", 9);  // still writable after clearing everything
  this->Reopen();
  EXPECT_EQ(this->prefs->GetInt("after", 0), 9);
  EXPECT_EQ(ErrorLines(), 0);
}

}  // namespace
