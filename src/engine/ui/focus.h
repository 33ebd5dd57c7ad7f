#pragma once
// Menus without a pointer: a focus that the keyboard and a game controller move over the buttons.
//
// One button at a time has the focus. The arrows, the d-pad or the left stick move it to the nearest
// button in that direction (held, they repeat); Tab and Shift+Tab step through the buttons in reading
// order and wrap round; Enter, Space or A press it, as a tap on it would; Escape or B press the back
// button of the panel in front. The mouse moves the focus to the button it hovers.
//
// Which buttons: enabled buttons of active objects, drawn with some alpha, at least partly on the
// screen (and inside the scroll view that holds them), on a canvas a camera takes events for.
//
// Panels: a UIFocusScope marks a group of buttons, such as a screen or a dialog. The scope shown
// last that is still shown is in front: only its buttons take the focus (those under it with no
// nearer scope of their own), and showing it gives the focus to its first button. When it goes, the
// scope behind it gets back the button it had. A scope that is not `navigable` (a HUD played with
// keys of its own) leaves every key to the game. Without any scope every button may take the focus.
//
// The focused button is drawn with a highlight (DrawUI). A touch hides it, since a finger needs
// none; the next key or pad button that moves or presses shows it again.
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/input.h"
#include "engine/scene/component.h"
#include "engine/ui/widget.h"

namespace engine {

class UIFocusScope : public Component {
 public:
  Ref<Widget> firstSelected;  // focused when the scope is shown; else its first button in reading order
  Ref<Widget> backButton;     // pressed by Escape and B while the scope is in front and it can be pressed
  bool navigable = true;      // false: its buttons take no focus and the keys are left to the game

  // When it was last shown: later is further in front.
  uint64_t shownAt() const { return shownAt_; }

  // The active scopes of a scene.
  static std::vector<UIFocusScope*> Live(const Scene& scene);
  // The nearest enabled scope at or above an object; null when there is none.
  static UIFocusScope* Of(const GameObject& o);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class UINavigator;
  uint64_t shownAt_ = 0;
  Ref<Widget> lastFocus_;  // the button it had when a scope in front of it took over
};

class UINavigator : public InputConsumer {
 public:
  enum class Direction { Up, Down, Left, Right };

  // The engine's navigator, made and hooked into its input on first use (UIEventSystem::Install
  // does it).
  static UINavigator& Install(Engine& engine);
  static UINavigator* Find(const Engine& engine);

  float stickPress = 0.5f;    // a stick pushed this far moves the focus once...
  float stickRelease = 0.3f;  // ...and again only after it came back under this
  float repeatDelay = 0.4f;   // real seconds a held direction waits before it repeats...
  float repeatEvery = 0.12f;  // ...and then between repeats

  // The focused button, made current first: a panel shown since, or a button gone, moves it.
  Widget* focused(Scene& scene);
  bool highlightVisible() const { return highlight_; }
  UIFocusScope* front(const Scene& scene) const;
  // The buttons that may take the focus now, in reading order (top to bottom, then left to right).
  std::vector<Widget*> Candidates(Scene& scene) const;

  // Each is what the key does; false when nothing happened.
  bool Focus(Scene& scene, Widget* w);  // only a candidate takes it
  bool Move(Scene& scene, Direction d);
  bool Step(Scene& scene, int by);  // Tab: +1, Shift+Tab: -1
  bool Press(Scene& scene);
  bool Back(Scene& scene);
  // The panel in front took this frame's back key (its back button was pressed): screens that read
  // the back key themselves leave it alone.
  bool backTaken() const { return backTaken_; }

  void Consume(Engine& engine, const Input& input) override;

 private:
  struct Candidate {
    Widget* widget;
    Rect rect;  // canvas pixels
  };
  std::vector<Candidate> Gather(Scene& scene) const;
  // Brings the focus up to date with the panel in front and the buttons there are; the candidates.
  std::vector<Candidate> Resolve(Scene& scene);
  void Set(Widget* w) { focused_ = w; }

  // What holds a direction down, so that it repeats while held.
  enum class Holder { None, Key, Pad, Stick };
  void StartHold(Holder by, int key, PadButton pad, Direction d, double now);
  bool StillHeld(const Input& input) const;

  Ref<Widget> focused_;
  Ref<UIFocusScope> front_;
  uint64_t frontShownAt_ = 0;
  bool highlight_ = true;
  bool backTaken_ = false;
  Ref<Widget> hovered_;
  Holder holder_ = Holder::None;
  int heldKey_ = 0;
  PadButton heldPad_ = PadButton::A;
  Direction heldDirection_ = Direction::Up;
  double nextRepeat_ = 0;
  bool stickOut_ = false;  // the stick is pushed past stickPress and has not come back yet
};

}  // namespace engine
