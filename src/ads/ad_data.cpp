/*
 * Turns the JSON of ad assets and of the ad settings into checked AdData and QelAdEditor values.
 * Both Parse functions run a Reader over the object in one chain of && calls: an absent field
 * keeps the struct's default, a present one must have the right type and range, and the first
 * fault stops the chain and becomes the error text. AdData::Parse then settles what depends on
 * several inputs, namely the channel, the refresh period and the slot number. A caller gets a
 * complete value or nullopt, never a half-filled one.
 */
#include "ads/ad_data.h"

#include <array>
#include <cmath>
#include <utility>

namespace {
using nlohmann::json;

// Counted in bytes of UTF-8, not in characters.
constexpr size_t kMaxText = 512;
constexpr int64_t kMaxSeconds = 24 * 3600;
constexpr int64_t kMaxInterval = 1000000;

// Which channel an asset class belongs to. The names are matched exactly, case included. The size
// is written out, so it must change with the rows: a row too few would leave a null name to
// compare with.
constexpr std::array<std::pair<const char*, Channel>, 8> kKinds{{{"OPPOData", Channel::OPPO},
                                                                 {"VIVOData", Channel::VIVO},
                                                                 {"XMData", Channel::XIAOMI},
                                                                 {"HWData", Channel::HUAWEI},
                                                                 {"TOPONData", Channel::TOPON},
                                                                 {"P_233Data", Channel::P_233},
                                                                 {"P_4399Data", Channel::P_4399},
                                                                 {"ManualData", Channel::Manual}}};

// Reads the fields of one object, each once, by type; the first fault ends the reading.
class Reader {
 public:
  // Keeps a reference only, so the JSON must outlive the reader.
  explicit Reader(const json& j) : j_(j) {}
  std::string error;

  // Like the other readers here, returns true and leaves `out` alone when the key is absent, so
  // the caller's default stands.
  bool Text(const char* key, std::string& out) {
    const json* v = Find(key);
    if (!v) return true;
    if (!v->is_string()) return Fail(key, "is not text");
    const auto& s = v->get_ref<const std::string&>();
    if (s.size() > kMaxText) return Fail(key, "is longer than " + std::to_string(kMaxText) + " bytes");
    out = s;
    return true;
  }
  bool Flag(const char* key, bool& out) {
    const json* v = Find(key);
    if (!v) return true;
    if (!v->is_boolean()) return Fail(key, "is not true or false");
    out = v->get<bool>();
    return true;
  }
  bool Int(const char* key, int32_t& out, int64_t lo, int64_t hi) {
    int64_t n = 0;
    if (!Integer(key, n)) return false;
    // Integer succeeds for an absent key too and leaves n at 0. Without this second look, that 0
    // would be range-checked and written over the default.
    if (!Find(key)) return true;
    if (n < lo || n > hi) return Fail(key, "is outside " + std::to_string(lo) + " to " + std::to_string(hi));
    // Nothing is lost in the cast as long as callers pass bounds that fit 32 bits, as those below
    // do.
    out = static_cast<int32_t>(n);
    return true;
  }
  bool Seconds(const char* key, float& out, double lo, double hi) {
    const json* v = Find(key);
    if (!v) return true;
    if (!v->is_number()) return Fail(key, "is not a number");
    const double d = v->get<double>();
    // The test for finite is needed because NaN compares false with both bounds and would pass
    // them.
    if (!std::isfinite(d) || d < lo || d > hi) return Fail(key, "is outside its range");
    out = static_cast<float>(d);
    return true;
  }
  // An enumeration by enumerator name or by its number.
  template <class E, class ByName, class ByInt>
  bool Enum(const char* key, E& out, ByName byName, ByInt byInt) {
    const json* v = Find(key);
    if (!v) return true;
    // Stays empty for a value of another type as well, so true, null or 1.5 fail the same way as
    // an unknown name.
    std::optional<E> e;
    if (v->is_string()) e = byName(v->get_ref<const std::string&>());
    if (v->is_number_integer()) e = byInt(v->get<int64_t>());
    if (!e) return Fail(key, "is no known value");
    out = *e;
    return true;
  }
  // Every key of the object must be one of `known`.
  template <size_t N>
  bool OnlyKnown(const std::array<const char*, N>& known) {
    for (auto it = j_.begin(); it != j_.end(); ++it) {
      bool found = false;
      for (const char* k : known) found = found || it.key() == k;
      // No key is passed, so the error does not say which field it was.
      if (!found) return Fail(nullptr, "has an unknown field");
    }
    return true;
  }

 private:
  const json* Find(const char* key) const {
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }
  bool Integer(const char* key, int64_t& out) {
    const json* v = Find(key);
    if (!v) return true;
    // Must come before the signed read, which would wrap: 18446744073709551615 would turn into -1,
    // a value that `limit` accepts.
    if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
      return Fail(key, "is outside its range");
    // A number written with a fraction is refused even when it is whole, such as 3.0.
    if (!v->is_number_integer()) return Fail(key, "is not a whole number");
    out = v->get<int64_t>();
    return true;
  }
  bool Fail(const char* key, const std::string& what) {
    // Keeps the first message only. It returns false so that a check can report and stop in one
    // statement.
    if (error.empty()) error = key ? std::string(key) + " " + what : what;
    return false;
  }
  const json& j_;
};

std::optional<InitAdType> InitByName(const std::string& s) { return QelType::InitAdTypeFromName(s); }
std::optional<Channel> ChannelByName(const std::string& s) { return QelType::ChannelFromName(s); }
// The place in the list is the enumerator's number, so the order must stay that of AlignAdType:
// BOTTOM_LEFT is at 3.
std::optional<AlignAdType> AlignByName(const std::string& s) {
  static constexpr std::array<const char*, 6> names{"TOP_LEFT",    "TOP_RIGHT",    "TOP_CENTER",
                                                    "BOTTOM_LEFT", "BOTTOM_RIGHT", "BOTTOM_CENTER"};
  for (size_t i = 0; i < names.size(); ++i)
    if (s == names[i]) return static_cast<AlignAdType>(i);
  return std::nullopt;
}
}  // namespace

std::optional<Channel> AdData::ChannelOfKind(std::string_view kind) {
  for (auto& [name, ch] : kKinds)
    if (kind == name) return ch;
  return std::nullopt;
}

int32_t AdData::SlotFor(std::string_view file) {
  // FNV-1a: the same file gets the same slot on every run and every machine.
  uint32_t h = 2166136261u;
  // The bytes are taken as unsigned, since a signed char above 127 would extend its sign into the
  // hash and make it depend on the platform. The multiplication is meant to wrap at 32 bits.
  for (unsigned char c : file) h = (h ^ c) * 16777619u;
  // Dropping the top bit keeps the slot from being negative.
  const auto slot = static_cast<int32_t>(h & 0x7FFFFFFFu);
  // 0 is what Parse takes for a param not set, so it is never handed out as a slot.
  return slot == 0 ? 1 : slot;
}

// `folder` is the channel to use when the object names no kind, and `file` serves only to derive a
// slot. `error` may be null.
std::optional<AdData> AdData::Parse(const json& j, std::string_view file, Channel folder, std::string* error) {
  auto fail = [&](std::string what) -> std::optional<AdData> {
    if (error) *error = std::move(what);
    return std::nullopt;
  };
  if (!j.is_object()) return fail("is not a JSON object");
  // A field read below must also be listed here, or objects that carry it are refused before it is
  // read. The count must match the names, for the same reason as in kKinds.
  static constexpr std::array<const char*, 36> known{"kind",         "channel",
                                                     "adType",       "showKey",
                                                     "closeKey",     "openId",
                                                     "param",        "limit",
                                                     "style",        "adId",
                                                     "testAdId",     "isFirst",
                                                     "isInterval",   "interval",
                                                     "stopInterval", "isPause",
                                                     "isCD",         "CDTime",
                                                     "stopCDTime",   "isDealyTime",
                                                     "delayTime",    "isRefresh",
                                                     "refreshTime",  "isRemoveKey",
                                                     "removeKey",    "isBannerRefreshForScene",
                                                     "sceneName",    "height",
                                                     "width",        "alignAdType",
                                                     "top",          "left",
                                                     "bottom",       "right",
                                                     "comment",      "name"};
  AdData d;
  d.channel = folder;
  Reader r(j);
  std::string kind, note;
  // `comment` and `name` are checked for type and length, then dropped.
  bool ok = r.OnlyKnown(known) && r.Text("kind", kind) && r.Text("comment", note) && r.Text("name", note);
  if (ok && !kind.empty()) {
    std::optional<Channel> ch = ChannelOfKind(kind);
    // The kind may be up to 512 bytes long, so the message quotes only its first 40.
    if (!ch) return fail("kind \"" + kind.substr(0, 40) + "\" is no known asset class");
    d.channel = *ch;
  }
  // Each && stops at the first fault, so the error names the earliest bad field in this order, not
  // in the order of the file.
  ok = ok && r.Enum("adType", d.adType, InitByName, QelType::InitAdTypeFromInt) && r.Text("showKey", d.showKey) &&
       r.Text("closeKey", d.closeKey) && r.Text("openId", d.openId) && r.Int("param", d.param, 0, INT32_MAX) &&
       r.Int("limit", d.limit, -1, INT32_MAX) && r.Text("style", d.style) && r.Text("adId", d.adId) &&
       r.Text("testAdId", d.testAdId) && r.Flag("isFirst", d.isFirst) && r.Flag("isInterval", d.isInterval) &&
       r.Int("interval", d.interval, 0, kMaxInterval) && r.Flag("stopInterval", d.stopInterval) &&
       r.Flag("isPause", d.isPause) && r.Flag("isCD", d.isCD) && r.Int("CDTime", d.CDTime, 0, kMaxSeconds) &&
       r.Flag("stopCDTime", d.stopCDTime) && r.Flag("isDealyTime", d.isDealyTime) &&
       r.Int("delayTime", d.delayTime, 0, kMaxSeconds) && r.Flag("isRefresh", d.isRefresh) &&
       r.Int("refreshTime", d.refreshTime, 0, kMaxSeconds) && r.Flag("isRemoveKey", d.isRemoveKey) &&
       r.Text("removeKey", d.removeKey) && r.Flag("isBannerRefreshForScene", d.isBannerRefreshForScene) &&
       r.Text("sceneName", d.sceneName) && r.Text("height", d.height) && r.Text("width", d.width) &&
       r.Enum("alignAdType", d.alignAdType, AlignByName, QelType::AlignAdTypeFromInt) && r.Text("top", d.top) &&
       r.Text("left", d.left) && r.Text("bottom", d.bottom) && r.Text("right", d.right);
  if (!ok) return fail(r.error);
  // The channel is the asset's class's, never a field of its own: a stray one must agree.
  if (j.contains("channel")) {
    // A separate variable, so that a field that disagrees is found and not simply taken over: kind
    // "XMData" with channel "OPPO" fails.
    Channel stated = d.channel;
    if (!r.Enum("channel", stated, ChannelByName, QelType::ChannelFromInt)) return fail(r.error);
    if (stated != d.channel) return fail("channel disagrees with the asset's class or folder");
  }
  // A re-request with no period would ask again every frame.
  if (d.isRefresh && d.refreshTime < 1) return fail("refreshTime must be at least 1 when isRefresh is on");
  // Derived from adId and not read from the file; a hasAdId field would be refused as unknown.
  d.hasAdId = !d.adId.empty();
  // A param of 0 counts as not set, even when the file states it.
  if (d.param == 0) d.param = SlotFor(file);
  return d;
}

// Reads the one set of ad settings by the same rules, but with no folder or kind: the channel is a
// plain field here.
std::optional<QelAdEditor> QelAdEditor::Parse(const json& j, std::string* error) {
  auto fail = [&](std::string what) -> std::optional<QelAdEditor> {
    if (error) *error = std::move(what);
    return std::nullopt;
  };
  if (!j.is_object()) return fail("is not a JSON object");
  static constexpr std::array<const char*, 7> known{"channel", "isTest", "isRefresh", "setBannerIntervalTime",
                                                    "testAds", "isLog",  "comment"};
  QelAdEditor e;
  Reader r(j);
  std::string note;
  // The banner interval must lie between 1 second and a day, so 0 is refused. Fractions are
  // allowed, unlike in the whole-second fields of AdData.
  const bool ok = r.OnlyKnown(known) && r.Text("comment", note) &&
                  r.Enum("channel", e.channel, ChannelByName, QelType::ChannelFromInt) && r.Flag("isTest", e.isTest) &&
                  r.Flag("isRefresh", e.isRefresh) &&
                  r.Seconds("setBannerIntervalTime", e.setBannerIntervalTime, 1, kMaxSeconds) &&
                  r.Flag("testAds", e.testAds) && r.Flag("isLog", e.isLog);
  if (!ok) return fail(r.error);
  return e;
}
