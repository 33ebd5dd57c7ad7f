#pragma once
// Pointer and keyboard input, read once a frame.
//
// Everything that produces input — the window's SDL events, scripted input, tests — calls Feed(); the
// events wait in a queue and are applied together at the start of the next frame (InputSystem's
// BeforeFrame), so a frame sees one consistent state and the same path serves every source.
//
// Pointers: the mouse has id kMouse (-1), touches their finger ids (0, 1, ...). Positions are canvas
// pixels (the logical surface of draw2d.h: origin top left, y down).
// Keys: letters are lower-case ASCII ('h' = 104, 'o' = 111), digits ASCII, and the named constants of
// Key below (arrows and the rest); SDL key codes for the ASCII keys are the same numbers.
// Game controller: its buttons by their place on the pad, and its left stick. For the fight, a held
// pad button also holds the key it stands for (PadKey), so the play controls read keys alone; the
// menus read the buttons themselves, where A presses and B goes back. The events of a frame keep the
// two apart: a key event there always comes from the keyboard.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/math.h"

namespace engine {

namespace Key {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Delete = 127;
constexpr int Up = 273;
constexpr int Down = 274;
constexpr int Right = 275;
constexpr int Left = 276;
constexpr int LeftShift = 304;
constexpr int LeftControl = 306;
constexpr int F1 = 282;  // F1..F12 are 282..293
}  // namespace Key

// The buttons of a game controller, named by their place on the pad: A below, B right, X left, Y
// above. RightTrigger is the trigger pulled past its press point.
enum class PadButton : uint8_t {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  RightTrigger,
  Count
};
constexpr size_t kPadButtons = static_cast<size_t>(PadButton::Count);

// The key a pad button holds for the fight: A and B jump (Space), X and the right trigger attack
// (J), the shoulders and Y use the power-ups (1, 2, 3), the d-pad steers like the arrows. 0 for
// none (Start and Back are read as buttons).
int PadKey(PadButton b);

// Key code of a name: one letter or digit ("d", "D", "7"), or "space", "escape"/"esc", "return"/"enter",
// "backspace", "tab", "delete", "up", "down", "left", "right", "shift", "ctrl", "f1".."f12". -1 if unknown.
int KeyFromName(std::string_view name);

struct InputEvent {
  enum class Type : uint8_t {
    PointerDown,
    PointerMove,  // a drag while down, a hover otherwise
    PointerUp,
    KeyDown,  // repeats of a held key are ignored
    KeyUp,
    Stick,       // a game controller's stick, x and y in -1..1 (y up)
    ReleaseAll,  // focus lost: every key, pad button and pointer goes up
    PadDown,     // a game controller's button; repeats are ignored
    PadUp,
  };
  Type type = Type::PointerMove;
  int pointerId = -1;
  Vec2 position;                    // pointer events
  int key = 0;                      // key events
  Vec2 stick;                       // Stick
  PadButton button = PadButton::A;  // PadDown, PadUp

  static InputEvent Down(Vec2 p, int id = -1) { return Pointer(Type::PointerDown, p, id); }
  static InputEvent Move(Vec2 p, int id = -1) { return Pointer(Type::PointerMove, p, id); }
  static InputEvent Up(Vec2 p, int id = -1) { return Pointer(Type::PointerUp, p, id); }
  static InputEvent KeyPress(int key) { return KeyEvent(Type::KeyDown, key); }
  static InputEvent KeyRelease(int key) { return KeyEvent(Type::KeyUp, key); }
  static InputEvent Stick(Vec2 v) {
    InputEvent e;
    e.type = Type::Stick;
    e.stick = v;
    return e;
  }
  static InputEvent PadPress(PadButton b) { return PadEvent(Type::PadDown, b); }
  static InputEvent PadRelease(PadButton b) { return PadEvent(Type::PadUp, b); }
  static InputEvent LoseFocus() {
    InputEvent e;
    e.type = Type::ReleaseAll;
    return e;
  }

 private:
  static InputEvent Pointer(Type t, Vec2 p, int id) {
    InputEvent e;
    e.type = t;
    e.pointerId = id;
    e.position = p;
    return e;
  }
  static InputEvent KeyEvent(Type t, int key) {
    InputEvent e;
    e.type = t;
    e.key = key;
    return e;
  }
  static InputEvent PadEvent(Type t, PadButton b) {
    InputEvent e;
    e.type = t;
    e.button = b;
    return e;
  }
};

// One pointer as seen in the current frame.
struct PointerState {
  int id = -1;
  Vec2 position;
  Vec2 delta;          // movement during this frame
  Vec2 pressPosition;  // where the current (or last) press began
  bool held = false;   // down at the end of the frame
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
};

class Input {
 public:
  static constexpr int kMouse = -1;

  // The input of the running engine (Engine::Current()); an idle one that never changes when no
  // InputSystem is installed.
  static Input& Current();

  // Queued; takes effect at the start of the next frame.
  void Feed(const InputEvent& e) { queue_.push_back(e); }
  size_t queued() const { return queue_.size(); }

  // Ends the previous frame's "this frame" flags and applies the queue. InputSystem calls it.
  void BeginFrame();
  // Forgets everything, the queue included.
  void Reset();

  // The primary pointer: the earliest pressed one still down (or pressed or released this frame),
  // else the mouse.
  bool GetPointerDown() const;  // pressed this frame
  bool GetPointer() const;      // down
  bool GetPointerUp() const;    // released this frame
  Vec2 pointerPosition() const;
  Vec2 pointerDelta() const;
  int pointerId() const;
  // Every pointer that is down or changed this frame, oldest press first (the mouse stays listed for
  // its hover position).
  const std::vector<PointerState>& pointers() const { return pointers_; }
  const PointerState* FindPointer(int id) const;

  // Held by the keyboard or by a pad button that stands for the key.
  bool GetKeyDown(int key) const { return keysDown_.count(key) > 0; }
  bool GetKey(int key) const { return keysHeld_.count(key) > 0; }
  bool GetKeyUp(int key) const { return keysUp_.count(key) > 0; }
  bool anyKeyDown() const { return !keysDown_.empty(); }

  bool GetButtonDown(PadButton b) const { return Bit(padDown_, b); }
  bool GetButton(PadButton b) const { return Bit(padHeld_, b); }
  bool GetButtonUp(PadButton b) const { return Bit(padUp_, b); }
  // The game controller's left stick alone, x and y in -1..1 (y up).
  Vec2 padStick() const { return stick_; }

  // The menus' two common actions, this frame: back (Escape, or B) and pause (Escape, or Start).
  bool GetBackDown() const;
  bool GetPauseDown() const;

  // The virtual stick of a desktop: A/D or Left/Right give x, W/S or Up/Down give y (up = +1), each
  // -1, 0 or 1; a game controller's stick adds to it; both axes clamped to -1..1.
  Vec2 GetAxis() const;

  // The events applied this frame, in order (the UI replays them for its pointer events).
  const std::vector<InputEvent>& frameEvents() const { return frameEvents_; }

 private:
  using PadBits = std::array<bool, kPadButtons>;
  static bool Bit(const PadBits& bits, PadButton b) { return bits[static_cast<size_t>(b)]; }
  void Apply(const InputEvent& e);
  // Whether the keyboard or a held pad button holds a key; and the key's state brought up to date
  // after one of its sources changed.
  bool HeldBySomething(int key) const;
  void UpdateKey(int key);
  PointerState& Pointer(int id);
  const PointerState* Primary() const;

  std::vector<InputEvent> queue_;
  std::vector<InputEvent> frameEvents_;
  std::vector<PointerState> pointers_;
  std::unordered_set<int> keyboard_;  // held on the keyboard
  std::unordered_set<int> keysHeld_, keysDown_, keysUp_;
  PadBits padHeld_{}, padDown_{}, padUp_{};
  Vec2 stick_;
};

// Produces input each frame before the queue is applied (scripted input).
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(Engine& engine, Input& input) = 0;
};

// Reads the input after it is applied, still before the frame's physics (the UI's hit testing).
class InputConsumer {
 public:
  virtual ~InputConsumer() = default;
  virtual void Consume(Engine& engine, const Input& input) = 0;
};

// The engine system that owns an engine's Input: each frame it polls the sources, applies the queue,
// then runs the consumers.
class InputSystem : public EngineSystem {
 public:
  explicit InputSystem(Engine& engine);
  ~InputSystem() override;

  // The engine's input system, created and added on first use.
  static InputSystem& Install(Engine& engine);
  static InputSystem* Find(const Engine& engine);

  Input& input() { return input_; }
  Engine& engine() const { return engine_; }

  template <class T>
  T* AddSource(std::unique_ptr<T> s) {
    T* raw = s.get();
    sources_.push_back(std::move(s));
    return raw;
  }
  template <class T>
  T* AddConsumer(std::unique_ptr<T> c) {
    T* raw = c.get();
    consumers_.push_back(std::move(c));
    return raw;
  }
  template <class T>
  T* FindConsumer() const {
    for (auto& c : consumers_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* FindSource() const {
    for (auto& s : sources_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  void BeforeFrame(Engine& engine) override;

 private:
  Engine& engine_;
  Input input_;
  std::vector<std::unique_ptr<InputSource>> sources_;
  std::vector<std::unique_ptr<InputConsumer>> consumers_;
};

}  // namespace engine
