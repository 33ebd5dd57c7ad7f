#pragma once
// Pointer and key events replayed at given frames (`--input FILE`).
//
// One event a line; '#' starts a comment; blank lines are skipped. Frames count from 1 (the first
// frame) and may not go down. Positions are canvas pixels (0 <= x < 1920, 0 <= y < 1080, y down).
//
//   120 down 960 540      pointer pressed (the mouse; a trailing finger id 0..9 makes it a touch)
//   125 drag 1000 540     pointer moved while down
//   130 up 1000 540       pointer released
//   140 move 500 500      mouse moved without a press (hover)
//   300 tap 400 300       down and up in the same frame
//   200 key d down        key pressed; 260 key d up released
//   310 press j           key down and up in the same frame
//
// Keys are one letter or digit, or space, escape, return/enter, backspace, tab, delete, up, down,
// left, right, shift, ctrl, f1..f12. An event happens during its frame: Input shows it from that
// frame's start.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace engine {

struct ScriptedEvent {
  int64_t frame = 0;
  InputEvent event;
  bool operator==(const ScriptedEvent& o) const {
    return frame == o.frame && event.type == o.event.type && event.pointerId == o.event.pointerId &&
           event.position == o.event.position && event.key == o.event.key;
  }
};

class ScriptedInput : public InputSource {
 public:
  explicit ScriptedInput(Vec2 canvasSize = {1920, 1080}) : canvas_(canvasSize) {}

  // A script is a regular file of at most this many bytes; anything else is refused unread.
  static constexpr size_t kMaxScriptBytes = size_t{16} << 20;

  // False with one line in *error ("FILE:LINE: what is wrong") on a missing, oversized, not regular
  // or malformed file; the events already held are kept only on success.
  bool Load(const std::string& path, std::string* error);
  // The same for text; `source` names it in errors.
  bool Parse(std::string_view text, std::string* error, std::string_view source = "input");

  const std::vector<ScriptedEvent>& events() const { return events_; }
  bool finished() const { return next_ >= events_.size(); }
  int64_t lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

  // Feeds every event due by the current frame (late starters catch up at once).
  void Poll(Engine& engine, Input& input) override;

  // Loads `path` and installs the replay into the engine's input; false with *error on a bad file.
  static ScriptedInput* Attach(Engine& engine, const std::string& path, std::string* error);

 private:
  Vec2 canvas_;
  std::vector<ScriptedEvent> events_;
  size_t next_ = 0;
};

}  // namespace engine
