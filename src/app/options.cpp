#include "app/options.h"

#include <charconv>
#include <limits>
#include <string>

namespace app {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out, T min, T max) {
  if (text.empty()) return false;
  T v{};
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace

const char* UsageText() {
  return "usage: stickbrawl [--headless] [--frames N] [--seed S] [--prefs FILE] [--report]\n"
         "                  [--mode endless|adventure] [--adventure A] [--level L] [--autoplay]\n"
         "                  [--input FILE] [--screenshot FILE --at-frame N] [--demo]\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  bool atFrameGiven = false;
  bool levelGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--report") {
      o.report = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames") {
      if (!value(v)) return r;
      int64_t n = 0;
      if (!ParseNumber<int64_t>(v, n, 1, std::numeric_limits<int64_t>::max())) {
        r.error = "--frames wants a whole number of frames above 0, not \"" + v + "\"";
        return r;
      }
      o.frames = n;
    } else if (a == "--seed") {
      if (!value(v)) return r;
      if (!ParseNumber<uint64_t>(v, o.seed, 0, std::numeric_limits<uint64_t>::max())) {
        r.error = "--seed wants a whole number from 0, not \"" + v + "\"";
        return r;
      }
    } else if (a == "--prefs") {
      if (!value(o.prefsFile.emplace())) return r;
    } else if (a == "--mode") {
      if (!value(v)) return r;
      if (v != "endless" && v != "adventure") {
        r.error = "--mode wants endless or adventure, not \"" + v + "\"";
        return r;
      }
      o.mode = v;
    } else if (a == "--adventure" || a == "--level") {
      if (!value(v)) return r;
      int n = 0;
      if (!ParseNumber<int>(v, n, 0, 9999)) {
        r.error = a + " wants a whole number from 0, not \"" + v + "\"";
        return r;
      }
      (a == "--adventure" ? o.adventure : o.level) = n;
      levelGiven = true;
    } else if (a == "--input") {
      if (!value(o.inputFile)) return r;
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile)) return r;
    } else if (a == "--at-frame") {
      if (!value(v)) return r;
      if (!ParseNumber<int64_t>(v, o.screenshotFrame, 0, std::numeric_limits<int64_t>::max())) {
        r.error = "--at-frame wants a whole number of frames from 0, not \"" + v + "\"";
        return r;
      }
      atFrameGiven = true;
    } else {
      r.error = "unknown option \"" + a + "\" (try --help)";
      return r;
    }
  }
  if (levelGiven && o.mode != "adventure") {
    r.error = "--adventure and --level need --mode adventure";
    return r;
  }
  if (atFrameGiven && o.screenshotFile.empty()) {
    r.error = "--at-frame needs --screenshot FILE";
    return r;
  }
  if (!o.screenshotFile.empty() && !atFrameGiven) {
    r.error = "--screenshot needs --at-frame N";
    return r;
  }
  if (atFrameGiven && o.frames && o.screenshotFrame > *o.frames) {
    r.error = "--at-frame " + std::to_string(o.screenshotFrame) + " comes after the last frame (--frames " +
              std::to_string(*o.frames) + ")";
    return r;
  }
  return r;
}

}  // namespace app
