#pragma once
// A text widget. The text may carry inline colour codes ([FF0000FF]red[-]); the drawing side parses
// them. Sizes are canvas units.
#include <string>

#include "engine/ui/widget.h"

namespace engine {

class UILabel : public Widget {
 public:
  // What happens when the text does not fit the rectangle:
  //   ShrinkContent  the font shrinks until it fits (never grows past fontSize)
  //   ClampContent   drawn at fontSize, cut at the rectangle
  //   ResizeFreely   the rectangle takes the text's size, on one line unless it has '\n'
  //   ResizeHeight   wraps at the width; the height follows the text
  // (an axis stretched by anchors keeps its size)
  enum class Overflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };

  std::string text;
  int fontSize = 32;
  float lineSpacing = 0;  // extra units between lines
  HAlign alignment = HAlign::Center;
  VAlign verticalAlignment = VAlign::Middle;
  Overflow overflow = Overflow::ShrinkContent;

  // The size the text took when last measured, and the font size it is drawn at (after shrinking).
  Vec2 printedSize() const { return printed_; }
  float drawnFontSize() const { return drawnSize_ > 0 ? drawnSize_ : static_cast<float>(fontSize); }

  // Measures now (otherwise done before each draw).
  void Measure(const Draw2D& draw) { Measure(draw, localSize()); }
  void Measure(const Draw2D& draw, Vec2 box);

  void Prepare(const Draw2D& draw, Vec2 box) override { Measure(draw, box); }
  void Draw(Draw2D& draw, const WidgetDraw& d) override;

 private:
  TextStyle Style(float size, bool wrap) const;
  struct Key {
    std::string text;
    int fontSize = -1;
    float lineSpacing = 0, width = 0, height = 0;
    Overflow overflow = Overflow::ShrinkContent;
    bool operator==(const Key&) const = default;
  };
  Key measured_;
  Vec2 printed_;
  float drawnSize_ = 0;
};

}  // namespace engine
