/*
 * Turns the command-line arguments into Options and builds the text of --help. ParseOptions walks
 * the arguments once, looking each flag up in two sets, pairing it with its value and converting
 * that value in the flag's own branch; only then does it check which flags go together. The first
 * problem ends the parse with an error and leaves the options partly filled, so a caller must look
 * at the error before using them. Values are checked for form and range here, while weapon, map
 * and language ids still have to be looked up once the assets are read.
 */
#include "app/options.h"

#include <charconv>
#include <limits>
#include <set>
#include <string>

#include "engine/prefs/sqlite_prefs.h"

namespace app {

namespace {

// The whole text must be one number within min and max, both included. std::from_chars skips no
// spaces, takes no plus sign and ignores the locale, so " 5" and "+5" fail, as does "-1" for an
// unsigned type. On failure out keeps its old value.
template <class T>
bool ParseNumber(const std::string& text, T& out, T min, T max) {
  if (text.empty()) return false;
  T v{};
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Three ways to fail: no number or one too big for T (ec), characters left over (for "12x" p
  // stops at the x), or a number outside the range.
  if (ec != std::errc() || p != text.data() + text.size() || v < min || v > max) return false;
  out = v;
  return true;
}

// Flags that take a value; every other known flag takes none.
const std::set<std::string>& ValueFlags() {
  // A new flag needs an entry in one of the two sets and a branch in ParseOptions: without the
  // entry it is refused as unknown, without the branch it is accepted and does nothing. The help
  // text is written by hand and has to follow.
  static const std::set<std::string> s = {
      "--frames",  "--seed",       "--prefs",    "--mode",    "--adventure",    "--level",
      "--input",   "--screenshot", "--at-frame", "--duel",    "--map",          "--lang",
      "--ui-dump", "--today",      "--channel",  "--replays", "--android-side", "--android-classpath",
      "--renderer"};
  return s;
}
const std::set<std::string>& PlainFlags() {
  static const std::set<std::string> s = {"--help", "--verbose", "--headless", "--report", "--autoplay", "--demo"};
  return s;
}

// Joins the names with commas, for the help text and the --channel error alike, so both follow the
// table in QelType.
std::string ChannelList() {
  size_t n = 0;
  const Channel* all = QelType::Channels(&n);
  std::string out;
  for (size_t i = 0; i < n; ++i) out += (i ? ", " : "") + QelType::ChannelName(all[i]);
  return out;
}

// Dot-separated Java identifiers (ASCII ones: the class files of a game's side need no more).
bool IsJavaClassName(const std::string& name) {
  // True while the next character has to begin an identifier: at the very start and after each
  // dot. That refuses a digit there ("a.1b"), two dots in a row and a leading dot.
  bool start = true;
  for (char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
    if (c == '.') {
      if (start) return false;
      start = true;
    } else if (letter || (!start && c >= '0' && c <= '9')) {
      start = false;
    } else {
      return false;
    }
  }
  // Still true here means the name is empty or ends in a dot, so both are refused.
  return !start;
}

}  // namespace

std::string UsageText() {
  // An empty folder means that neither XDG_DATA_HOME nor HOME helped; the text then says so
  // instead of printing a blank path.
  std::string dataDir = engine::DefaultDataDir();
  std::string here = dataDir.empty() ? "here: neither is set, so there is none and no log file" : "here: " + dataDir;
  return "usage: stickbrawl [flags]            (--flag value and --flag=value are the same)\n"
         "\n"
         "  --help, -h            print this text and exit\n"
         "  --verbose             print every log line on standard error, not only warnings and errors\n"
         "  --headless            no window, no sound: fixed 1/60 s frames, deterministic for a seed\n"
         "  --frames N            stop after N frames (N >= 1)\n"
         "  --seed S              seed of the game's random source (default 1)\n"
         "  --prefs FILE          the preference store (SQLite) to use instead of the per-user one\n"
         "  --report              print a JSON summary of the run on standard output\n"
         "  --mode MODE           start a match at once: endless or adventure\n"
         "  --adventure A         with --mode adventure: the adventure, from 0 (default 0)\n"
         "  --level L             with --mode adventure: the level, from 0 (default 0)\n"
         "  --duel W              start a duel at once: the human slot armed with weapon W at the release\n"
         "                        (-1: unarmed) against one unarmed computer opponent, no drops, no crates,\n"
         "                        over at the first death; on the flat arena unless --map says otherwise\n"
         "  --map M               with --mode or --duel: every round is played on map M\n"
         "  --autoplay            with --mode or --duel: the computer plays the human slot\n"
         "  --replays N           with --autoplay: press the result panel's replay N times (N + 1 matches)\n"
         "  --channel NAME        the ad channel of this run: " +
         ChannelList() +
         "\n"
         "                        (default: the channel of assets/ads/settings.json)\n"
         "  --lang INDEX          store language INDEX before the first frame (0 English, 1 Chinese, ...;\n"
         "                        the order of assets/language/packs.json)\n"
         "  --today YYYY-MM-DD    take this local date for today (the daily reward and missions)\n"
         "  --input FILE          replay scripted pointer and key events (a text file of at most 16 MB)\n"
         "  --screenshot FILE     write a PNG of frame --at-frame N (N >= 1)\n"
         "  --ui-dump FILE        write the active widgets of frame --at-frame N as JSON: path, kind, text,\n"
         "                        canvas rectangle (x, y, w, h), interactable, focused\n"
         "  --at-frame N          the frame --screenshot and --ui-dump take\n"
         "  --demo                the engine demo scene\n"
         "  --renderer R          what draws the window: gpu (OpenGL or the platform's own), software (the\n"
         "                        CPU, the off-screen picture to the pixel) or auto (default: software\n"
         "                        when the machine has no GPU, else gpu)\n"
         "  --android-side CLASS  play the phone's side with Java class CLASS in an embedded Java VM (found\n"
         "                        under $JAVA_HOME, else /usr/lib/jvm): the game's calls go to its methods\n"
         "  --android-classpath P where CLASS is looked for (entries joined by ':'; default $CLASSPATH, else .)\n"
         "\n"
         "exit codes:\n"
         "  0  the run did what was asked\n"
         "  1  it could not (missing or unreadable assets, a screenshot not written)\n"
         "  2  a bad flag, value or --input file; nothing was touched\n"
         "  3  a windowed run found no display (try --headless)\n"
         "\n"
         "files:\n"
         "  the per-user folder is $XDG_DATA_HOME/stickbrawl, else ~/.local/share/stickbrawl (" +
         here +
         ")\n"
         "  store: prefs.db in that folder, or the --prefs FILE\n"
         "  log:   stickbrawl.log in that folder (every line, with its time; moved to stickbrawl.log.1 past\n"
         "         2 MB), or FILE.log beside the --prefs FILE\n";
}

// Returns at the first error, so of several mistakes only the earliest is reported. Mistakes
// within one flag come before mistakes of combination, because the latter are looked for after the
// loop.
ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  std::set<std::string> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    // Done before the duplicate check, so "-h --help" counts as the same flag given twice.
    if (a == "-h") a = "--help";
    // --flag=value is --flag value.
    std::optional<std::string> inlineValue;
    // Only an argument that begins with two dashes is split, and at its first equals sign:
    // "--input=a=b" gives the value "a=b". An inline value may be empty, which is not the same as
    // none: "--headless=" is still refused for having a value.
    if (size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = a.substr(eq + 1);
      a = a.substr(0, eq);
    }
    bool takesValue = ValueFlags().count(a) > 0;
    if (!takesValue && !PlainFlags().count(a)) {
      r.error = "unknown option \"" + args[i] + "\" (try --help)";
      return r;
    }
    // The set also serves the checks after the loop, which need to know that a flag was given even
    // when its value equals the default.
    if (!seen.insert(a).second) {
      r.error = a + " is given twice";
      return r;
    }
    if (!takesValue && inlineValue) {
      r.error = a + " takes no value";
      return r;
    }
    std::string v;
    if (takesValue) {
      // Without an inline value the next argument is taken, unless it begins with two dashes. So
      // "--duel -1" works, while "--frames --report" lacks a value. A value that does begin with
      // two dashes has to be written inline, as in "--input=--x". The ++i keeps the loop from
      // reading the value as a flag.
      if (inlineValue) {
        v = *inlineValue;
      } else if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        r.error = a + " needs a value";
        return r;
      } else {
        v = args[++i];
      }
    }
    // Stores v as a file name, or sets the error and returns false so that the branch can return.
    // An empty name must not get through: for the input, screenshot and dump files an empty string
    // means that the flag was not given, and the checks after the loop rely on that.
    auto file = [&](std::string& out) {
      if (v.empty()) {
        r.error = a + " needs a file name, not an empty one";
        return false;
      }
      out = v;
      return true;
    };

    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--report") {
      o.report = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--help") {
      o.help = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--frames") {
      // Parsed into a local first, so o.frames stays absent unless the number is good.
      int64_t n = 0;
      if (!ParseNumber<int64_t>(v, n, 1, std::numeric_limits<int64_t>::max())) {
        r.error = "--frames wants a whole number of frames above 0, not \"" + v + "\"";
        return r;
      }
      o.frames = n;
    } else if (a == "--seed") {
      if (!ParseNumber<uint64_t>(v, o.seed, 0, std::numeric_limits<uint64_t>::max())) {
        r.error = "--seed wants a whole number from 0, not \"" + v + "\"";
        return r;
      }
    } else if (a == "--prefs") {
      if (!file(o.prefsFile.emplace())) return r;
    } else if (a == "--mode") {
      // A duel is not a mode here: it has its own flag, and the two exclude each other further
      // down.
      if (v != "endless" && v != "adventure") {
        r.error = "--mode wants endless or adventure, not \"" + v + "\"";
        return r;
      }
      o.mode = v;
    } else if (a == "--adventure" || a == "--level") {
      int n = 0;
      if (!ParseNumber<int>(v, n, 0, 9999)) {
        r.error = a + " wants a whole number from 0, not \"" + v + "\"";
        return r;
      }
      (a == "--adventure" ? o.adventure : o.level) = n;
    } else if (a == "--duel" || a == "--map") {
      // Whether the id exists is for the catalogue and the maps to say, once they are read.
      int n = 0;
      // The lower bound depends on the flag: -1 is a valid weapon choice (unarmed), while map ids
      // start at 0.
      if (!ParseNumber<int>(v, n, a == "--duel" ? -1 : 0, 9999)) {
        r.error = a == "--duel" ? "--duel wants a weapon id, or -1 for none, not \"" + v + "\""
                                : "--map wants a map id from 0, not \"" + v + "\"";
        return r;
      }
      (a == "--duel" ? o.duelWeapon : o.map) = n;
    } else if (a == "--lang") {
      // Whether the packs have it is known once the assets are found.
      if (!ParseNumber<int>(v, o.language.emplace(), 0, 9999)) {
        r.error = "--lang wants a language index, a whole number from 0, not \"" + v + "\"";
        return r;
      }
    } else if (a == "--today") {
      o.today = engine::ParseIsoDate(v);
      if (!o.today) {
        r.error = "--today wants a date that exists, as YYYY-MM-DD (2024-03-09), not \"" + v + "\"";
        return r;
      }
    } else if (a == "--channel") {
      o.channel = QelType::ChannelFromName(v);
      if (!o.channel) {
        // The echoed value is cut to 64 characters, so a very long argument cannot swamp the
        // message.
        r.error = "--channel wants one of " + ChannelList() + ", not \"" + v.substr(0, 64) + "\"";
        return r;
      }
    } else if (a == "--replays") {
      if (!ParseNumber<int>(v, o.replays, 0, 1000)) {
        r.error = "--replays wants a whole number from 0 to 1000, not \"" + v + "\"";
        return r;
      }
    } else if (a == "--android-side") {
      if (!IsJavaClassName(v)) {
        r.error = "--android-side wants a Java class name (com.example.Side), not \"" + v + "\"";
        return r;
      }
      o.androidSide = v;
    } else if (a == "--android-classpath") {
      // Reached with an empty value by "--android-classpath=" or an empty quoted argument. Leaving
      // the flag out is the way to get the default path.
      if (v.empty()) {
        r.error = "--android-classpath needs a class path, not an empty one";
        return r;
      }
      o.androidClassPath = v;
    } else if (a == "--renderer") {
      if (v == "auto")
        o.renderer = engine::RendererChoice::Auto;
      else if (v == "gpu")
        o.renderer = engine::RendererChoice::Gpu;
      else if (v == "software")
        o.renderer = engine::RendererChoice::Software;
      else {
        r.error = "--renderer wants auto, gpu or software, not \"" + v.substr(0, 64) + "\"";
        return r;
      }
    } else if (a == "--input") {
      if (!file(o.inputFile)) return r;
    } else if (a == "--screenshot") {
      if (!file(o.screenshotFile)) return r;
    } else if (a == "--ui-dump") {
      if (!file(o.uiDumpFile)) return r;
    } else if (a == "--at-frame") {
      // Frames count from 1, as in --input scripts: frame 1 is the first one drawn.
      if (!ParseNumber<int64_t>(v, o.screenshotFrame, 1, std::numeric_limits<int64_t>::max())) {
        r.error = "--at-frame wants a whole number of frames from 1, not \"" + v + "\"";
        return r;
      }
    }
  }
  // Help skips the combination checks, so "--help --level 3" is accepted. A bad value or unknown
  // flag next to it is still an error, since the loop has already returned by then.
  if (o.help) return r;
  bool atFrameGiven = seen.count("--at-frame") > 0;
  // Asks whether the flags were seen, not what they hold: both default to 0, so "--level 0"
  // without a mode could not be told from no flag at all.
  if ((seen.count("--adventure") || seen.count("--level")) && o.mode != "adventure") {
    r.error = "--adventure and --level need --mode adventure";
    return r;
  }
  // duelWeapon is an optional, so this tests presence, not the number: weapon 0 and the unarmed -1
  // both count as a duel. The same goes for o.map below.
  if (o.duelWeapon && !o.mode.empty()) {
    r.error = "--duel is a match of its own: it takes no --mode";
    return r;
  }
  const bool match = !o.mode.empty() || o.duelWeapon;
  if (o.autoplay && !match) {
    r.error = "--autoplay needs --mode endless, --mode adventure or --duel (there is no match to play otherwise)";
    return r;
  }
  // "--replays 0" is refused without --autoplay too, although it asks for nothing.
  if (seen.count("--replays") && !o.autoplay) {
    r.error = "--replays needs --autoplay (the computer presses the replay)";
    return r;
  }
  if (o.androidClassPath && o.androidSide.empty()) {
    r.error = "--android-classpath needs --android-side CLASS";
    return r;
  }
  if (o.map && !match) {
    r.error = "--map needs --mode endless, --mode adventure or --duel";
    return r;
  }
  // Even "--renderer auto" clashes with --headless, since the check looks at the flag and not at
  // the choice.
  if (seen.count("--renderer") && o.headless) {
    r.error = "--renderer is for a window: --headless draws off screen in software";
    return r;
  }
  if (atFrameGiven && o.screenshotFile.empty() && o.uiDumpFile.empty()) {
    r.error = "--at-frame needs --screenshot FILE or --ui-dump FILE";
    return r;
  }
  // The reverse of the check above: an output file needs a frame. One --at-frame serves both files
  // when both are asked for.
  for (const auto& [flag, given] :
       {std::pair{"--screenshot", !o.screenshotFile.empty()}, std::pair{"--ui-dump", !o.uiDumpFile.empty()}})
    if (given && !atFrameGiven) {
      r.error = std::string(flag) + " needs --at-frame N";
      return r;
    }
  // The last frame itself is allowed: with --frames 10, --at-frame 10 passes and 11 is refused.
  // Without --frames there is no end to compare with.
  if (atFrameGiven && o.frames && o.screenshotFrame > *o.frames) {
    r.error = "--at-frame " + std::to_string(o.screenshotFrame) + " comes after the last frame (--frames " +
              std::to_string(*o.frames) + ")";
    return r;
  }
  return r;
}

}  // namespace app
