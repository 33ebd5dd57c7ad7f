/*
 * Replays input from a text script, one action per line: a frame number, a kind of event and its
 * arguments, with # starting a comment. Load reads the file with a size limit and passes the text
 * to Parse, which checks it and stores a list of events in frame order. Poll then walks that list
 * with next_, feeding what is due into the same queue that other input uses. Attach joins these
 * steps and hands the script to the engine's InputSystem, which polls it before applying the
 * queue.
 */
#include "engine/input/scripted_input.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace engine {

namespace {

// The tokens are views into the line, so they must not outlive the script text. A carriage return
// counts as a blank, which lets files with Windows line ends parse.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The whole token must be used up, so "12x" fails, as does a number too large for 64 bits.
bool ParseInt(std::string_view s, int64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloat(std::string_view s, float& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars accepts "inf" and "nan", hence the extra test.
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

std::string FormatNumber(float v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

}  // namespace

// Everything is gathered in locals and stored only at the end, so a script that fails leaves the
// previous events and position untouched. The two sets follow what the script has pressed so far,
// so that a line contradicting an earlier one is refused with its line number.
bool ScriptedInput::Parse(std::string_view text, std::string* error, std::string_view source) {
  std::vector<ScriptedEvent> events;
  std::set<int> pointersDown;
  std::set<int> keysDown;
  int64_t lastFrame = 0;
  int lineNo = 0;

  auto fail = [&](const std::string& what) {
    if (error) *error = std::string(source) + ":" + std::to_string(lineNo) + ": " + what;
    return false;
  };

  size_t pos = 0;
  // Using <= lets an empty text, or the empty piece after a final newline, pass through once; the
  // tests of end against text.size() then leave the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> t = Tokens(line);
    if (t.empty()) {
      if (end == text.size()) break;
      continue;
    }

    int64_t frame = 0;
    if (!ParseInt(t[0], frame)) return fail("bad frame number " + Quote(t[0]));
    if (frame < 1) return fail("frame " + std::to_string(frame) + " is before the first frame (1)");
    // Equal frames are allowed, so several lines can act in one frame. Poll depends on this order
    // because it stops at the first event that is not yet due.
    if (frame < lastFrame)
      return fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame));
    lastFrame = frame;
    if (t.size() < 2) return fail("missing event after the frame number");
    std::string_view kind = t[1];

    auto add = [&](InputEvent e) { events.push_back({frame, e}); };

    if (kind == "down" || kind == "drag" || kind == "up" || kind == "tap" || kind == "move") {
      if (t.size() < 4) return fail(std::string(kind) + " needs x and y");
      if (t.size() > 5) return fail("unexpected " + Quote(t[5]) + " after " + std::string(kind));
      float x = 0, y = 0;
      if (!ParseFloat(t[2], x)) return fail("bad number " + Quote(t[2]));
      if (!ParseFloat(t[3], y)) return fail("bad number " + Quote(t[3]));
      // The right and bottom edges are outside: on a canvas 100 wide, x = 99.5 is accepted and 100
      // is not.
      if (x < 0 || y < 0 || x >= canvas_.x || y >= canvas_.y)
        return fail("pointer (" + FormatNumber(x) + ", " + FormatNumber(y) + ") is outside the " +
                    FormatNumber(canvas_.x) + "x" + FormatNumber(canvas_.y) + " canvas");
      int id = Input::kMouse;
      if (t.size() == 5) {
        int64_t finger = 0;
        if (!ParseInt(t[4], finger) || finger < 0 || finger > 9)
          return fail("finger id must be 0..9, not " + Quote(t[4]));
        if (kind == "move") return fail("move is for the mouse; a finger moves with drag");
        id = static_cast<int>(finger);
      }
      Vec2 p{x, y};
      bool down = pointersDown.count(id) > 0;
      if (kind == "down" || kind == "tap") {
        if (down) return fail(std::string(kind) + " while the pointer is already down");
        add(InputEvent::Down(p, id));
        // Both events carry the same frame, so the pointer shows as pressed and released in it but
        // not held, and it is not added to pointersDown.
        if (kind == "tap")
          add(InputEvent::Up(p, id));
        else
          pointersDown.insert(id);
      } else if (kind == "drag") {
        if (!down) return fail("drag without a down before it");
        add(InputEvent::Move(p, id));
      } else if (kind == "move") {
        if (down) return fail("move while the pointer is down (use drag)");
        add(InputEvent::Move(p, id));
      } else {
        if (!down) return fail("up without a down before it");
        add(InputEvent::Up(p, id));
        pointersDown.erase(id);
      }
    } else if (kind == "key" || kind == "press") {
      size_t want = kind == "key" ? 4 : 3;
      if (t.size() < want) return fail(kind == "key" ? "key needs a key and down or up" : "press needs a key");
      if (t.size() > want) return fail("unexpected " + Quote(t[want]) + " after " + std::string(kind));
      int key = KeyFromName(t[2]);
      if (key < 0) return fail("unknown key " + Quote(t[2]));
      // Keys are tracked by code and not by spelling, so "esc" down can be ended by "escape" up.
      bool held = keysDown.count(key) > 0;
      if (kind == "press") {
        if (held) return fail("press of a key that is held down");
        add(InputEvent::KeyPress(key));
        add(InputEvent::KeyRelease(key));
      } else if (t[3] == "down") {
        if (held) return fail("key " + std::string(t[2]) + " down while it is already down");
        add(InputEvent::KeyPress(key));
        keysDown.insert(key);
      } else if (t[3] == "up") {
        if (!held) return fail("key " + std::string(t[2]) + " up without a down before it");
        add(InputEvent::KeyRelease(key));
        keysDown.erase(key);
      } else {
        return fail("key needs down or up, not " + Quote(t[3]));
      }
    } else {
      return fail("unknown event " + Quote(kind));
    }
    if (end == text.size()) break;
  }
  // Keys or pointers still down at the end of the script are accepted and get no release of their
  // own.
  events_ = std::move(events);
  next_ = 0;
  return true;
}

// Errors found here name only the path; those from Parse also carry the line number.
bool ScriptedInput::Load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = path + ": " + what;
    return false;
  };
  // Only a regular file: a folder reads as nothing, and a device or a pipe may never end.
  std::error_code ec;
  std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return fail("cannot open the input script");
  if (!std::filesystem::is_regular_file(status)) return fail("the input script is not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open the input script");
  // Read at most one byte more than allowed: the size on disk may change, or be reported as 0.
  std::string text;
  char chunk[1 << 16];
  // A short last chunk puts the stream in a failed state but still reports its byte count, so it
  // is appended, and the next read returns 0 and ends the loop.
  while (text.size() <= kMaxScriptBytes && in.read(chunk, sizeof chunk).gcount() > 0)
    text.append(chunk, static_cast<size_t>(in.gcount()));
  // Reaching the end of the file sets eof and fail but not bad, so only a real read error stops
  // here.
  if (in.bad()) return fail("cannot read the input script");
  if (text.size() > kMaxScriptBytes)
    return fail("the input script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MB");
  return Parse(text, error, path);
}

// Testing with <= also feeds events whose frame has already passed, so none is lost if the count
// jumps. next_ only moves forward here, so an event is fed once.
void ScriptedInput::Poll(Engine& engine, Input& input) {
  int64_t frame = engine.time().frameCount();
  while (next_ < events_.size() && events_[next_].frame <= frame) input.Feed(events_[next_++].event);
}

// Loading comes first, so a bad script returns null without installing an InputSystem. On success
// the InputSystem owns the script and the returned pointer only borrows it.
ScriptedInput* ScriptedInput::Attach(Engine& engine, const std::string& path, std::string* error) {
  auto script = std::make_unique<ScriptedInput>();
  if (!script->Load(path, error)) return nullptr;
  return InputSystem::Install(engine).AddSource(std::move(script));
}

}  // namespace engine
