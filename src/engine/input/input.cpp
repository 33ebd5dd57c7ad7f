/*
 * Turns queued input events into the state of the current frame. BeginFrame clears the previous
 * frame's flags and hands the queued events in order to Apply, which updates pointers, keys, pad
 * buttons and stick and records what it accepts in frameEvents_. Keys have two layers: keyboard_
 * and padHeld_ say which sources are held, and UpdateKey derives keysHeld_, keysDown_ and keysUp_
 * from both. InputSystem::BeforeFrame fixes the order: sources feed the queue, BeginFrame applies
 * it, then consumers read the result.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

// Case does not matter: "D" and "d" both give 100. A word missing from the table that starts with
// f is tried as a function key.
int KeyFromName(std::string_view name) {
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    if (std::isalpha(c)) return std::tolower(c);
    if (std::isdigit(c)) return c;
    return -1;
  }
  std::string n(name);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  struct Named {
    const char* name;
    int code;
  };
  static const Named kNames[] = {
      {"space", Key::Space},     {"escape", Key::Escape},       {"esc", Key::Escape}, {"return", Key::Return},
      {"enter", Key::Return},    {"backspace", Key::Backspace}, {"tab", Key::Tab},    {"delete", Key::Delete},
      {"up", Key::Up},           {"down", Key::Down},           {"left", Key::Left},  {"right", Key::Right},
      {"shift", Key::LeftShift}, {"ctrl", Key::LeftControl},
  };
  for (const Named& k : kNames)
    if (n == k.name) return k.code;
  if (n.size() >= 2 && n[0] == 'f') {
    int f = 0;
    for (size_t i = 1; i < n.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(n[i]))) return -1;
      f = f * 10 + (n[i] - '0');
      // Tested after each digit, so a long run of digits cannot overflow f.
      if (f > 12) return -1;
    }
    // "f12" gives 282 + 12 - 1 = 293, while "f0" falls through to -1.
    if (f >= 1) return Key::F1 + f - 1;
  }
  return -1;
}

int PadKey(PadButton b) {
  switch (b) {
    case PadButton::A:
    case PadButton::B: return Key::Space;
    case PadButton::X:
    case PadButton::RightTrigger: return 'j';
    case PadButton::LeftShoulder: return '1';
    case PadButton::RightShoulder: return '2';
    case PadButton::Y: return '3';
    case PadButton::DpadUp: return Key::Up;
    case PadButton::DpadDown: return Key::Down;
    case PadButton::DpadLeft: return Key::Left;
    case PadButton::DpadRight: return Key::Right;
    case PadButton::Back:
    case PadButton::Start:
    case PadButton::Count: break;
  }
  return 0;
}

// --- Input -------------------------------------------------------------------------------------------

Input& Input::Current() {
  static Input idle;
  if (Engine* e = Engine::Current())
    if (InputSystem* s = InputSystem::Find(*e)) return s->input();
  return idle;
}

// Held keys and pointers vanish here without release events or up flags, unlike ReleaseAll, which
// lets readers see each one go up.
void Input::Reset() {
  queue_.clear();
  frameEvents_.clear();
  pointers_.clear();
  keyboard_.clear();
  padHeld_ = padDown_ = padUp_ = {};
  keysHeld_.clear();
  keysDown_.clear();
  keysUp_.clear();
  stick_ = {};
}

// The flags must be cleared before the queue is applied, since Apply sets them again. A touch
// released in the previous frame is still listed until now, which is what let readers see its
// releasedThisFrame.
void Input::BeginFrame() {
  keysDown_.clear();
  keysUp_.clear();
  padDown_ = padUp_ = {};
  frameEvents_.clear();
  // Released touches are gone; the mouse stays for its hover position.
  std::erase_if(pointers_, [](const PointerState& p) { return !p.held && p.id != kMouse; });
  for (PointerState& p : pointers_) {
    p.delta = {};
    p.pressedThisFrame = p.releasedThisFrame = false;
  }
  // Events fed while applying (none today) wait for the next frame.
  std::vector<InputEvent> queue;
  queue.swap(queue_);
  for (const InputEvent& e : queue) Apply(e);
}

// Adds an entry when the id is unknown. The reference is good only until pointers_ next gains or
// loses an entry.
PointerState& Input::Pointer(int id) {
  for (PointerState& p : pointers_)
    if (p.id == id) return p;
  PointerState p;
  p.id = id;
  pointers_.push_back(p);
  return pointers_.back();
}

// Rejected events, such as a key repeat or an up with no down before it, return before the push at
// the end and so stay out of frameEvents_.
void Input::Apply(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::PointerDown: {
      auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](auto& p) { return p.id == e.pointerId; });
      if (it != pointers_.end() && it->held) {  // a second down without an up: a move
        Apply(InputEvent::Move(e.position, e.pointerId));
        return;
      }
      // The old entry is copied to keep the movement already gathered this frame, then erased and
      // appended again, because Primary relies on the list being in press order.
      PointerState p = it != pointers_.end() ? *it : PointerState{};
      if (it != pointers_.end()) pointers_.erase(it);
      p.id = e.pointerId;
      p.position = p.pressPosition = e.position;
      p.held = true;
      p.pressedThisFrame = true;
      pointers_.push_back(p);  // newest press last
      break;
    }
    case T::PointerMove: {
      const PointerState* known = FindPointer(e.pointerId);
      if (e.pointerId != kMouse && (!known || !known->held)) return;  // a touch exists only while down
      PointerState& p = Pointer(e.pointerId);
      if (!known) p.position = e.position;  // first sight of the mouse is no movement
      // Several moves in one frame add up: going from x 10 to 14 and then to 20 gives 4 + 6 = 10.
      p.delta = p.delta + (e.position - p.position);
      p.position = e.position;
      break;
    }
    case T::PointerUp: {
      const PointerState* known = FindPointer(e.pointerId);
      if (!known || !known->held) return;
      PointerState& p = Pointer(e.pointerId);
      p.delta = p.delta + (e.position - p.position);
      p.position = e.position;
      p.held = false;
      p.releasedThisFrame = true;
      break;
    }
    case T::KeyDown:
      if (!keyboard_.insert(e.key).second) return;
      UpdateKey(e.key);
      break;
    case T::KeyUp:
      if (!keyboard_.erase(e.key)) return;
      UpdateKey(e.key);
      break;
    case T::PadDown:
    case T::PadUp: {
      const size_t i = static_cast<size_t>(e.button);
      const bool down = e.type == T::PadDown;
      // The range test has to come first because i indexes the arrays.
      if (i >= kPadButtons || padHeld_[i] == down) return;
      // Set before UpdateKey runs, which reads padHeld_ through HeldBySomething.
      padHeld_[i] = down;
      (down ? padDown_ : padUp_)[i] = true;
      if (int k = PadKey(e.button)) UpdateKey(k);
      break;
    }
    case T::Stick:
      stick_ = {Clamp(e.stick.x, -1, 1), Clamp(e.stick.y, -1, 1)};
      // One axis that is not finite zeroes both.
      if (!std::isfinite(stick_.x) || !std::isfinite(stick_.y)) stick_ = {};
      break;
    case T::ReleaseAll: {
      // Copied because each nested Apply erases from keyboard_, and sorted because an
      // unordered_set has no set order and the releases should be recorded in a repeatable one.
      std::vector<int> keys(keyboard_.begin(), keyboard_.end());
      std::sort(keys.begin(), keys.end());
      for (int k : keys) Apply(InputEvent::KeyRelease(k));
      for (size_t i = 0; i < kPadButtons; ++i)
        if (padHeld_[i]) Apply(InputEvent::PadRelease(static_cast<PadButton>(i)));
      std::vector<PointerState> held;
      for (const PointerState& p : pointers_)
        if (p.held) held.push_back(p);
      // Releasing at the last known position adds nothing to the pointer's delta.
      for (const PointerState& p : held) Apply(InputEvent::Up(p.position, p.id));
      stick_ = {};
      return;  // the releases above are recorded one by one
    }
  }
  frameEvents_.push_back(e);
}

bool Input::HeldBySomething(int key) const {
  if (keyboard_.count(key)) return true;
  for (size_t i = 0; i < kPadButtons; ++i)
    if (padHeld_[i] && PadKey(static_cast<PadButton>(i)) == key) return true;
  return false;
}

// Call this after the source has changed. With Space held on the keyboard, pressing pad A leaves
// both was and now true, so nothing happens; letting go of Space still finds A held; only
// releasing A makes now false and records the key as up.
void Input::UpdateKey(int key) {
  // Held by one source and then by a second is one press; it ends when the last lets go.
  const bool was = keysHeld_.count(key) > 0, now = HeldBySomething(key);
  if (was == now) return;
  if (now) {
    keysHeld_.insert(key);
    keysDown_.insert(key);
  } else {
    keysHeld_.erase(key);
    // A press and release within one frame leave the key in both keysDown_ and keysUp_ but not in
    // keysHeld_, so GetKeyDown still reports it.
    keysUp_.insert(key);
  }
}

bool Input::GetBackDown() const { return GetKeyDown(Key::Escape) || GetButtonDown(PadButton::B); }
bool Input::GetPauseDown() const { return GetKeyDown(Key::Escape) || GetButtonDown(PadButton::Start); }

const PointerState* Input::FindPointer(int id) const {
  for (const PointerState& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

// The first match is the earliest press because Apply appends each new one. A hovering mouse is
// skipped here, so a finger wins over it. When that finger lifts it stays primary for the frame of
// its release, and the next held pointer takes over a frame later. The result is null if nothing
// is active and the mouse has not been seen yet.
const PointerState* Input::Primary() const {
  for (const PointerState& p : pointers_)
    if (p.held || p.pressedThisFrame || p.releasedThisFrame) return &p;
  return FindPointer(kMouse);
}

bool Input::GetPointerDown() const {
  const PointerState* p = Primary();
  return p && p->pressedThisFrame;
}
bool Input::GetPointer() const {
  const PointerState* p = Primary();
  return p && p->held;
}
bool Input::GetPointerUp() const {
  const PointerState* p = Primary();
  return p && p->releasedThisFrame;
}
Vec2 Input::pointerPosition() const {
  const PointerState* p = Primary();
  return p ? p->position : Vec2{};
}
Vec2 Input::pointerDelta() const {
  const PointerState* p = Primary();
  return p ? p->delta : Vec2{};
}
int Input::pointerId() const {
  const PointerState* p = Primary();
  return p ? p->id : kMouse;
}

Vec2 Input::GetAxis() const {
  // Two keys for one direction count once, and opposite directions cancel. D with the stick at 0.5
  // makes 1.5, clamped to 1; A with the stick at 0.25 makes -0.75. The d-pad is already included,
  // since it holds the arrow keys.
  auto held = [&](int a, int b) { return GetKey(a) || GetKey(b); };
  float x = (held('d', Key::Right) ? 1.0f : 0.0f) - (held('a', Key::Left) ? 1.0f : 0.0f);
  float y = (held('w', Key::Up) ? 1.0f : 0.0f) - (held('s', Key::Down) ? 1.0f : 0.0f);
  return {Clamp(x + stick_.x, -1, 1), Clamp(y + stick_.y, -1, 1)};
}

// --- InputSystem -------------------------------------------------------------------------------------

InputSystem::InputSystem(Engine& engine) : engine_(engine) {}

InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Find(const Engine& engine) { return engine.FindSystem<InputSystem>(); }

InputSystem& InputSystem::Install(Engine& engine) {
  if (InputSystem* s = Find(engine)) return *s;
  auto owned = std::make_unique<InputSystem>(engine);
  // Taken before the move below leaves owned empty.
  InputSystem* raw = owned.get();
  engine.AddSystem(std::move(owned));
  return *raw;
}

void InputSystem::BeforeFrame(Engine& engine) {
  // Index loops: a consumer may add another (the UI installs itself lazily).
  for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Poll(engine, input_);
  input_.BeginFrame();
  for (size_t i = 0; i < consumers_.size(); ++i) consumers_[i]->Consume(engine, input_);
}

}  // namespace engine
