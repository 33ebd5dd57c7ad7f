#pragma once
// The UI's two entry points: drawing every canvas, and turning the frame's input into widget events.
#include <map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/input.h"
#include "engine/render/draw2d.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widget.h"

namespace engine {

class UIScrollView;

// Draws every active UIRoot of the scene (in sortingOrder) and its active widgets in drawing order
// through `draw`; scroll views clip their content; the focused button (focus.h) gets its highlight.
// Also takes the surface's size as the canvases' screen size. The window calls it after drawing the
// world.
void DrawUI(Scene& scene, Draw2D& draw);

// One widget of a canvas as laid out now.
struct UIEntry {
  Widget* widget = nullptr;
  WidgetDraw draw;
  bool clipped = false;
  Rect clip;  // canvas pixels, when clipped
};
// The active, enabled widgets of a canvas in drawing order (bottom first).
std::vector<UIEntry> LayoutCanvas(UIRoot& root);

// Whether a widget takes pointer events now (a box collider, or an enabled button).
bool WantsPointer(const Widget& w);
// The top-most widget under a canvas point that takes events, over every camera; its camera in
// *camera. Null if none.
Widget* HitTest(Scene& scene, Vec2 canvasPoint, UICamera** camera = nullptr);

// A press, a release and a click at the widget's centre, as a tap on it would give them: how a key
// presses the focused button. The pointer id is kKeyPointer.
constexpr int kKeyPointer = -2;
void TapWidget(Widget& w);

// Replays each frame's pointer events onto widgets: press to the top-most widget under the pointer,
// drags and the release to the widget pressed, a click when the release is over the same widget (and
// a scroll view under it did not scroll further than clickDragThreshold). Presses inside a scroll
// view also drag the view. Installed into the engine's input by the first UIRoot, with the keyboard
// and game controller's navigator (focus.h) after it.
class UIEventSystem : public InputConsumer {
 public:
  static UIEventSystem& Install(Engine& engine);

  float clickDragThreshold = 20;  // canvas pixels

  void Consume(Engine& engine, const Input& input) override;
  Widget* pressed(int pointerId) const;
  Widget* hovered() const { return hovered_.get(); }

 private:
  struct Press {
    Ref<Widget> widget;
    Ref<UICamera> camera;
    Ref<UIScrollView> scroll;
    Vec2 pressPosition, lastPosition;
    float farthest = 0;  // largest distance from the press position
  };
  void OnDown(Scene& scene, const InputEvent& e);
  void OnMove(Scene& scene, const InputEvent& e);
  void OnUp(Scene& scene, const InputEvent& e);
  std::map<int, Press> presses_;
  Ref<Widget> hovered_;
  bool hoverPending_ = false;
  Vec2 hoverAt_;
};

}  // namespace engine
