#pragma once
// Picture widgets: a sprite of the atlas, cut by a fill amount; and an image widget that shows a
// sprite or, without one, a plain block of its colour.
#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/widget.h"

namespace engine {

class UISprite : public Widget {
 public:
  std::string spriteName;
  FillMethod fillMethod = FillMethod::Horizontal;

  float fillAmount() const { return fill_; }
  void SetFillAmount(float v);  // clamped to 0..1; not-a-number counts as 0

  // Sizes the widget to the sprite's pixels: at once when a size source is set (the window sets
  // one), else when the canvas is next drawn. Unknown sprites keep the size.
  void MakePixelPerfect();
  void MakePixelPerfect(const Draw2D& draw);

  using SizeSource = std::function<Vec2(std::string_view sprite)>;
  static void SetPixelSizeSource(SizeSource source);

  void Prepare(const Draw2D& draw, Vec2 box) override;
  void Draw(Draw2D& draw, const WidgetDraw& d) override;

 protected:
  void DrawPicture(Draw2D& draw, const WidgetDraw& d, float fill);

 private:
  void ApplyPixelSize(Vec2 px);
  float fill_ = 1;
  bool pixelPerfectPending_ = false;
};

class UITexture : public UISprite {
 public:
  void Draw(Draw2D& draw, const WidgetDraw& d) override;
};

}  // namespace engine
