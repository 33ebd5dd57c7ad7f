/*
 * Feeds damaged input to the ad layer and records where its behaviour departs from rules stated
 * separately here. A Mutator bends valid seeds; FuzzMessages sends the results to the bridge as
 * phone messages, and FuzzAssets parses them as ad unit files. Each verdict of the code under test
 * is compared with a predicate of this file, and then the side effects are checked: state, log
 * lines and loaded units. Both return a Result with the counts and the first few faults.
 */
#include "ads/ad_fuzz.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "ads/ads_fixture.h"
#include "ads/qel_global.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace ad_fuzz {

namespace {

// Only this many fault texts are kept; later ones are dropped while the case counts go on.
constexpr size_t kMaxFaults = 8;

// Source of random edits. All choices come from one generator, so adding or removing a draw shifts
// every later case of a given seed.
class Mutator {
 public:
  explicit Mutator(uint64_t seed) : rng_(seed) {}

  // Gives 0 to n - 1. Zero is handled apart because n - 1 would wrap round to the largest size_t.
  size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  bool OneIn(size_t n) { return Below(n) == 0; }

  std::string Mutate(const std::vector<std::string>& seeds) {
    // The seed list must not be empty: Below(0) gives 0, and that element would not exist.
    std::string s = seeds[Below(seeds.size())];
    // One to four edits are piled on one another, so a later one may work on text that is already
    // broken.
    const size_t rounds = 1 + Below(4);
    for (size_t i = 0; i < rounds; ++i) s = Once(s, seeds);
    return s;
  }

 private:
  // Returns text, not a json value, because some of these cannot be held as one: 1e999 is too
  // large for a double, and two cases are invalid UTF-8. The digit string runs up to 6000
  // characters, enough to pass the limits of 64, 512 and 4096 bytes that the checks below use.
  std::string RandomValueText() {
    switch (Below(10)) {
      case 0: return "null";
      case 1: return OneIn(2) ? "true" : "false";
      case 2: return std::to_string(static_cast<int64_t>(rng_()));
      case 3: return "1e999";
      case 4: return "[1, \"2\", {}]";
      case 5: return "{\"type\": \"40\"}";
      case 6: return "\"" + std::string(1 + Below(6000), static_cast<char>('0' + Below(10))) + "\"";
      case 7: return "\"\xff\xfe\"";
      case 8: return "\"\xed\xa0\x80\"";  // a lone surrogate in UTF-8
      default: return "\"" + std::to_string(Below(100000)) + "\"";
    }
  }

  std::string Once(std::string s, const std::vector<std::string>& seeds) {
    // May equal the size, so an insertion can also land behind the last byte.
    const size_t at = Below(s.size() + 1);
    switch (Below(10)) {
      case 0:  // flip a byte
        // Exactly one of the eight bits changes, so the byte always becomes a different one.
        if (!s.empty()) s[Below(s.size())] ^= static_cast<char>(1 << Below(8));
        return s;
      case 1:  // any byte, control and non-ASCII ones too
        s.insert(at, 1, static_cast<char>(Below(256)));
        return s;
      case 2: {  // cut a stretch
        // The length runs from nothing to all that follows `at`: with 10 bytes and a cut at 7, it
        // is 0 to 3.
        const size_t len = Below(s.size() - std::min(at, s.size()) + 1);
        s.erase(std::min(at, s.size()), len);
        return s;
      }
      case 3: {  // repeat a stretch
        // Capped at 64 bytes, so a single edit of this kind adds little to the length.
        const size_t len = Below(std::min<size_t>(64, s.size() - std::min(at, s.size())) + 1);
        s.insert(at, s.substr(std::min(at, s.size()), len));
        return s;
      }
      case 4:  // truncate
        return s.substr(0, at);
      case 5: {  // splice with another seed
        const std::string& other = seeds[Below(seeds.size())];
        // The head of this text joined to the tail of a seed; either part may be empty.
        return s.substr(0, at) + other.substr(Below(other.size() + 1));
      }
      case 6:  // invalid UTF-8
        s.insert(at, OneIn(2) ? "\xc0\x80" : "\xf8\x88\x80\x80\x80");
        return s;
      default: {  // a member's value replaced, removed, or one added
        // Three draws in ten come here. Text that does not parse, or is not an object with
        // members, has no value to replace and gets one appended instead.
        json j = json::parse(s, nullptr, false);
        if (j.is_discarded() || !j.is_object() || j.empty()) return s + RandomValueText();
        auto it = j.begin();
        std::advance(it, static_cast<long>(Below(j.size())));
        const std::string key = it.key();
        if (OneIn(4)) {
          j.erase(key);
          return j.dump();
        }
        // The value is spliced in as text, so it may be anything, invalid UTF-8 included.
        json marked = j;
        // A marker stands in for the value until the object is text again: {"type":"40"} becomes
        // {"type":"@@V@@"} and then, say, {"type":1e999}. The marker is 7 characters long with its
        // quotes, which is the length replaced below.
        marked[key] = "@@V@@";
        std::string text = marked.dump();
        const size_t pos = text.find("\"@@V@@\"");
        if (pos == std::string::npos) return text;
        text.replace(pos, 7, RandomValueText());
        // Goes right behind the opening brace. The trailing comma is correct because the marked
        // member always follows.
        if (OneIn(5)) text.insert(1, "\"" + std::to_string(Below(1000)) + "\": 1, ");
        return text;
      }
    }
  }

  std::mt19937_64 rng_;
};

void Fault(Result& r, std::string what) {
  if (r.faults.size() < kMaxFaults) r.faults.push_back(std::move(what));
}

// What a refused message must leave as it was.
struct BridgeState {
  // The dictionaries are compared by size only; `events` counts the callbacks heard so far, so a
  // callback fired by a refused message shows up as a difference.
  bool isRequestReward, isComplete, isPause;
  size_t complete, ready, interstitial, native;
  int events;
  bool operator==(const BridgeState&) const = default;
};

// Lets the fuzzer drive the test fixture by hand: TestBody is there only to make the class
// complete, and the using lines make SetUp and TearDown callable from outside.
class MessageRig : public ads_test::AdsTest {
 public:
  void TestBody() override {}
  using AdsTest::SetUp;
  using AdsTest::TearDown;

  QelAdManager* ads = nullptr;
  int events = 0;

  // The units are written before Start, so the ad layer finds them when it loads. Each callback of
  // the bridge subscribed here only counts, which is enough to notice that one fired.
  void Begin() {
    Unit(Channel::NONE, "rv", {{"adType", "initRewardVideo"}, {"showKey", "rv"}, {"adId", "r"}});
    Unit(Channel::NONE, "nat", {{"adType", "initInterstitialAd"}, {"showKey", "nat"}, {"adId", "i"}});
    ads = Start(Channel::NONE);
    QelBridge* b = ads->qelBridge.get();
    for (auto* e :
         {&b->RewardCompleteCallBack, &b->RewardFailCallBack, &b->IsRewardAdAvaliable, &b->NativeBannerCloseCallBack,
          &b->NativeInterstitialCloseCallBack, &b->NativePatchCloseCallBack, &b->InterstitialCloseCallBack})
      e->Subscribe([this](const std::string&) { ++events; });
    b->ShowToast.Subscribe([this](const std::string&) { ++events; });
    Rearm();
  }
  // Requests both ads again, so that the next message meets pending requests it could act on.
  void Rearm() {
    QelGlobal::StartAds().CallAds("rv", [] {}).CallAds("nat", [] {});
    Run(0.2);
  }
  BridgeState State() const {
    QelBridge* b = ads->qelBridge.get();
    return {b->isRequestReward,
            b->isComplete,
            ads->isPause,
            ads->rewardCompleteDict.size(),
            ads->rewardReadyDict.size(),
            ads->interstitialCloseDict.size(),
            ads->nativeInterstitialCloseDict.size(),
            events};
  }
};

// What the phone's side may send, stated apart from the bridge's own reading: a JSON object (of at
// most 4096 bytes of text) whose `type` and `param` are texts of at most 64 bytes.
bool WellFormed(const std::string& text) {
  // Checked ahead of parsing, so the limit covers the raw text, whitespace included.
  if (text.size() > 4096) return false;
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  for (const char* member : {"type", "param"}) {
    auto it = j.find(member);
    // Sizes are in bytes, not characters, and exactly 64 still passes.
    if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().size() > 64) return false;
  }
  return true;
}

bool KnownCode(const std::string& text) {
  // Needs text whose `type` is a string, as get would throw on another kind; it is therefore asked
  // only about accepted messages.
  json j = json::parse(text, nullptr, false);
  const std::string type = j["type"].get<std::string>();
  return type == "30" || type == "40" || type == "60" || type == "61" || type == "80";
}

std::vector<std::string> MessageSeeds() {
  std::vector<std::string> seeds;
  // Six codes with four params give 24 seeds. "99" is the code KnownCode does not list; the three
  // texts added after the loop are valid JSON that has to be refused.
  for (const char* type : {"30", "40", "60", "61", "80", "99"})
    for (const char* param : {"2712", "5", "-1", "x"}) seeds.push_back(json{{"type", type}, {"param", param}}.dump());
  seeds.push_back("{}");
  seeds.push_back("[]");
  seeds.push_back("\"40\"");
  return seeds;
}

std::vector<std::string> AssetSeeds() {
  std::vector<std::string> seeds;
  const fs::path ads = fs::path(STICKBRAWL_SOURCE_DIR) / "assets" / "ads";
  // The seeds keep the order of the directory walk, so the seed a given draw picks depends on that
  // order and on the files present.
  for (const auto& f : fs::recursive_directory_iterator(ads / "init"))
    if (f.is_regular_file() && f.path().extension() == ".json") {
      // Binary mode keeps the bytes as they are stored, line ends included.
      std::ifstream in(f.path(), std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  std::ifstream in(ads / "settings.json", std::ios::binary);
  seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return seeds;
}

// Faults an ad unit file may not have, stated apart from the loader: a field of the wrong JSON type,
// a text too long, a field no unit has.
bool PlainlyBad(const json& j) {
  // Works in one direction only: true means the unit must be refused, while false promises
  // nothing, since ranges and required fields are not looked at here.
  if (!j.is_object()) return true;
  static const std::set<std::string> texts = {"kind",     "showKey",   "closeKey",  "openId",  "style", "adId",
                                              "testAdId", "removeKey", "sceneName", "height",  "width", "top",
                                              "left",     "bottom",    "right",     "comment", "name"};
  static const std::set<std::string> flags = {
      "isFirst",    "isInterval",  "stopInterval", "isPause",     "isCD",
      "stopCDTime", "isDealyTime", "isRefresh",    "isRemoveKey", "isBannerRefreshForScene"};
  static const std::set<std::string> numbers = {"param", "limit", "interval", "CDTime", "delayTime", "refreshTime"};
  static const std::set<std::string> enums = {"adType", "alignAdType", "channel"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (texts.count(k)) {
      if (!it->is_string() || it->get_ref<const std::string&>().size() > 512) return true;
    } else if (flags.count(k)) {
      if (!it->is_boolean()) return true;
    } else if (numbers.count(k)) {
      if (!it->is_number_integer()) return true;
    } else if (enums.count(k)) {
      // These may be written as a name or as a number; whether the value exists is not judged
      // here.
      if (!it->is_string() && !it->is_number_integer()) return true;
    } else {
      return true;
    }
  }
  return false;
}

// The ranges an accepted unit must lie in. A limit of -1 is allowed, and refreshTime counts only
// with isRefresh set: 0 passes without it and fails with it.
bool Sane(const AdData& d) {
  return d.param > 0 && d.limit >= -1 && d.interval >= 0 && d.CDTime >= 0 && d.delayTime >= 0 &&
         (!d.isRefresh || d.refreshTime >= 1) && d.showKey.size() <= 512 && d.adId.size() <= 512;
}

class AssetRig : public ads_test::AdsTest {
 public:
  void TestBody() override {}
  using AdsTest::SetUp;
  using AdsTest::TearDown;
};

// Counts since the last ClearLines, so the caller has to clear the log before the step it
// measures.
int ErrorLines() {
  int n = 0;
  for (const auto& l : engine::Log::Lines()) n += l.level == engine::LogLevel::Error;
  return n;
}

}  // namespace

// Runs n messages through a single rig, so state carries over from one to the next; hence the
// snapshot before each message and the re-arming after one that took effect.
Result FuzzMessages(uint64_t n, uint64_t seed) {
  Result r;
  MessageRig rig;
  rig.SetUp();
  rig.Begin();
  QelBridge* bridge = rig.ads->qelBridge.get();
  Mutator m(seed);
  const std::vector<std::string> seeds = MessageSeeds();
  static const char* const kMethods[] = {"onAdReady", "onAdClose", "onAdFailed", "onAdComplete"};
  for (uint64_t i = 0; i < n; ++i) {
    const std::string text = m.Mutate(seeds);
    const char* method = kMethods[m.Below(4)];
    const bool refused = !CallBackInfo::Parse(text);
    // The two answers should be opposites. Both true means a good message was refused; both false
    // means a malformed one was taken.
    if (refused == WellFormed(text))
      Fault(r, "message #" + std::to_string(i) +
                   (refused ? " refused though well formed: " : " taken though malformed: ") + text.substr(0, 80));
    // Cleared after the parse above, so the lines counted below come from the delivery alone.
    engine::Log::ClearLines();
    const BridgeState before = rig.State();
    // Most go straight in; some take the whole way, through the queue and the next frame.
    if (m.OneIn(64)) {
      rig.eng.messages().Post({QelBridge::kObjectName, method, text});
      rig.eng.StepFrame(0.05f);
    } else {
      bridge->OnMessage(method, text);
    }
    ++r.cases;
    if (refused) {
      ++r.refused;
      // A refusal must leave exactly one line, whatever its level: none would hide it, and more
      // would flood the log.
      if (engine::Log::Lines().size() != 1)
        Fault(r, "refused message #" + std::to_string(i) + " logged " + std::to_string(engine::Log::Lines().size()) +
                     " lines");
      if (!(rig.State() == before)) Fault(r, "refused message #" + std::to_string(i) + " changed the state");
    } else {
      ++r.accepted;
      // A code no callback lists does nothing.
      if (!KnownCode(text) && !(rig.State() == before))
        Fault(r, "message #" + std::to_string(i) + " with an unlisted code changed the state");
      // A message that took effect may have used up a pending request; without re-arming, later
      // messages would find nothing to act on.
      if (!(rig.State() == before)) rig.Rearm();
    }
  }
  rig.TearDown();
  return r;
}

// Parses each mutated text directly and sends only every loaderEvery-th through the full loader:
// with 100 and n = 250 these are cases 0, 100 and 200. Zero turns the loader runs off.
Result FuzzAssets(uint64_t n, uint64_t seed, uint64_t loaderEvery) {
  Result r;
  Mutator m(seed);
  const std::vector<std::string> seeds = AssetSeeds();
  const json good = {{"adType", "initBanner"}, {"showKey", "good"}, {"adId", "good-unit"}};
  for (uint64_t i = 0; i < n; ++i) {
    const std::string text = m.Mutate(seeds);
    json j = json::parse(text, nullptr, false);
    std::string why;
    std::optional<AdData> unit;
    // Text that is not JSON never gets this far; its unit stays empty and it counts as refused.
    if (!j.is_discarded()) unit = AdData::Parse(j, "ads/init/VIVO/fuzz.json", Channel::VIVO, &why);
    // The result is dropped on purpose; the call is made only to run this parser on the same
    // input.
    if (!j.is_discarded()) (void)QelAdEditor::Parse(j, &why);
    ++r.cases;
    unit ? ++r.accepted : ++r.refused;
    if (unit && !Sane(*unit)) Fault(r, "accepted asset #" + std::to_string(i) + " is not sane: " + text.substr(0, 80));
    if (unit && PlainlyBad(j))
      Fault(r, "asset #" + std::to_string(i) + " taken though malformed: " + text.substr(0, 80));
    if (loaderEvery == 0 || i % loaderEvery != 0) continue;
    // The whole way: a folder with a good unit and this one, loaded by a fresh ad layer.
    AssetRig rig;
    rig.SetUp();
    rig.Unit(Channel::VIVO, "a_good", good);
    rig.UnitText(Channel::VIVO, "fuzz", text);
    engine::Log::ClearLines();
    QelAdManager* ads = rig.Start(Channel::VIVO);
    const int errors = ErrorLines();
    const bool named = engine::Log::Contains("ads/init/VIVO/fuzz.json skipped");
    // An accepted unit must load without an error; a refused one must leave a single error, and
    // the log must name its file as skipped.
    if (unit ? errors != 0 : (errors != 1 || !named))
      Fault(r, "asset #" + std::to_string(i) + (unit ? " accepted" : " refused") + " left " + std::to_string(errors) +
                   " error lines");
    // The good unit has to survive its neighbour: two units are expected when the mutated one was
    // accepted, otherwise the good one alone.
    if (!ads || ads->adParam.size() != (unit ? 2u : 1u) || !ads->SearchAdParam("good"))
      Fault(r, "asset #" + std::to_string(i) + " changed what else was loaded");
    rig.TearDown();
  }
  return r;
}

}  // namespace ad_fuzz
