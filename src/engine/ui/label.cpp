/*
 * Fits a label's text to its box and draws it. Measure settles the font size, and in the resizing
 * modes the widget's own size, and remembers its inputs so that an unchanged label is not measured
 * again. Draw then scales the font size that Measure left to the canvas.
 */
#include "engine/ui/label.h"

#include <cmath>

namespace engine {

TextStyle UILabel::Style(float size, bool wrap) const {
  TextStyle s;
  s.size = size;
  // Spacing shrinks and grows with the font: 8 units at fontSize 32 become 4 at size 16.
  s.lineSpacing = fontSize > 0 ? lineSpacing * size / static_cast<float>(fontSize) : lineSpacing;
  s.align = alignment;
  s.valign = verticalAlignment;
  s.wrap = wrap;
  return s;
}

void UILabel::Measure(const Draw2D& draw, Vec2 box) {
  // Any new field that affects the measured size has to join this key, or changing it will leave
  // the old result in place.
  if (measured_.text == text && measured_.fontSize == fontSize && measured_.lineSpacing == lineSpacing &&
      measured_.width == box.x && measured_.height == box.y && measured_.overflow == overflow)
    return;
  float size = static_cast<float>(std::max(fontSize, 1));
  constexpr float kUnbounded = 1e9f;
  switch (overflow) {
    case Overflow::ResizeFreely:
      printed_ = draw.MeasureText(text, Style(size, false), kUnbounded);
      if (anchorMin.x == anchorMax.x) width = printed_.x;  // a stretched axis keeps its anchors
      if (anchorMin.y == anchorMax.y) height = printed_.y;
      drawnSize_ = size;
      break;
    case Overflow::ResizeHeight:
      printed_ = draw.MeasureText(text, Style(size, true), box.x);
      if (anchorMin.y == anchorMax.y) height = printed_.y;
      drawnSize_ = size;
      break;
    case Overflow::ClampContent:
      printed_ = draw.MeasureText(text, Style(size, true), box.x);
      drawnSize_ = size;
      break;
    case Overflow::ShrinkContent: {
      auto fits = [&](float s, Vec2* m) {
        *m = draw.MeasureText(text, Style(s, true), box.x);
        // The small slack keeps rounding from rejecting text that exactly fills the box.
        return m->x <= box.x + 0.01f && m->y <= box.y + 0.01f;
      };
      Vec2 m;
      if (fits(size, &m)) {
        drawnSize_ = size;
        printed_ = m;
        break;
      }
      // The largest whole size that fits; 1 if none does.
      int lo = 1, hi = static_cast<int>(size) - 1;
      drawnSize_ = 1;
      printed_ = draw.MeasureText(text, Style(1, true), box.x);
      while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (fits(static_cast<float>(mid), &m)) {
          drawnSize_ = static_cast<float>(mid);
          printed_ = m;
          lo = mid + 1;
        } else {
          hi = mid - 1;
        }
      }
      break;
    }
  }
  // A resize changes the box; remember the box it ends with so the next frame does not measure again.
  Vec2 now{anchorMin.x == anchorMax.x ? width : box.x, anchorMin.y == anchorMax.y ? height : box.y};
  measured_ = Key{text, fontSize, lineSpacing, now.x, now.y, overflow};
}

void UILabel::Draw(Draw2D& draw, const WidgetDraw& d) {
  if (text.empty()) return;
  TextStyle s = Style(drawnFontSize() * d.scale.y, overflow != Overflow::ResizeFreely);
  s.color = d.color;
  s.rotation = d.rotation;
  // The widget's pivot counts y upwards and the text style's downwards, so a top pivot of 1
  // becomes 0.
  s.pivot = {pivot.x, 1 - pivot.y};
  bool clip = overflow == Overflow::ClampContent;
  if (clip) draw.PushClip(d.rect);
  draw.DrawText(text, d.rect, s);
  if (clip) draw.PopClip();
}

}  // namespace engine
