// Text layout (wrapping, alignment, colours, CJK) with the real fonts, the glyph-run cache, and what
// happens when no font can be found.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/fonts.h"
#include "engine/render/sdl_canvas.h"
#include "engine/render/text_layout.h"

using namespace engine;

namespace {

std::vector<std::string> Lines(const TextLayout& l) {
  std::vector<std::string> out;
  for (auto& line : l.lines) {
    std::string s;
    for (auto& seg : line.segments) s += seg.text;
    out.push_back(s);
  }
  return out;
}

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Fonts::Get().available())
        << "the tests need DejaVu or WenQuanYi (fonts-dejavu-core, fonts-wqy-microhei)";
    style.size = 40;
    style.wrap = true;
  }
  float Width(const char* s) { return LayoutText(s, style, 0).size.x; }
  TextStyle style;
};

TEST_F(Text, WrapsAtSpacesBreaksLongWordsAndKeepsNewlines) {
  // Widths in units of the text's own measures, so the cases do not depend on the font's metrics.
  float word = Width("alpha"), space = Width("alpha beta") - Width("alpha") - Width("beta");
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"alpha beta", 0, {"alpha beta"}},                        // no width: no wrapping
      {"alpha beta", Width("alpha beta") + 1, {"alpha beta"}},  // just fits
      {"alpha beta", Width("alpha beta") - 1, {"alpha", "beta"}},
      {"alpha   beta gamma", Width("alpha   beta") + 1, {"alpha   beta", "gamma"}},  // trailing spaces go
      {"alpha\nbeta", 1000, {"alpha", "beta"}},
      {"alpha\n\nbeta", 1000, {"alpha", "", "beta"}},
      {"alphaalphaalpha", word * 1.5f, {"alphaa", "lphaal", "pha"}},  // characters when a word is too long
      {"你好世界", Width("你好") + 1, {"你好", "世界"}},              // CJK breaks without spaces
      {"ab 你好", Width("ab 你") + 1, {"ab 你", "好"}},
  };
  (void)space;
  for (const Case& c : cases) {
    auto got = Lines(LayoutText(c.text, style, c.width));
    if (std::string(c.text) == "alphaalphaalpha") {
      // Exactly where a word breaks depends on glyph widths; every line fits and nothing is lost.
      std::string joined;
      for (auto& l : got) joined += l;
      EXPECT_EQ(joined, c.text);
      EXPECT_GE(got.size(), 2u);
      for (auto& l : got) EXPECT_LE(Width(l.c_str()), c.width) << l;
      continue;
    }
    EXPECT_EQ(got, c.want) << c.text << " in " << c.width;
  }
}

TEST_F(Text, ColoursSplitLinesIntoSegmentsAtTheirPlaces) {
  TextLayout l = LayoutText("a[FF0000]bc[-]d", style, 0);
  ASSERT_EQ(l.lines.size(), 1u);
  auto& segs = l.lines[0].segments;
  ASSERT_EQ(segs.size(), 3u);
  EXPECT_EQ(segs[1].text, "bc");
  EXPECT_EQ(segs[1].color, Color::Red());
  EXPECT_EQ(segs[2].color, Color::White());
  EXPECT_FLOAT_EQ(segs[1].x, segs[0].width);
  EXPECT_FLOAT_EQ(segs[2].x, segs[0].width + segs[1].width);
  // Colour codes take no room.
  EXPECT_NEAR(l.size.x, Width("abcd"), 2);
}

TEST_F(Text, LinesAreTheirSizeApartAndAlignInTheRect) {
  style.lineSpacing = 10;
  TextLayout l = LayoutText("one\ntwo\nthree", style, 0);
  ASSERT_EQ(l.lines.size(), 3u);
  EXPECT_FLOAT_EQ(l.lines[1].y, 50);
  EXPECT_FLOAT_EQ(l.size.y, 3 * 40 + 2 * 10);
  Rect r{100, 200, 600, 400};
  struct Case {
    HAlign h;
    VAlign v;
    Vec2 firstLine;
  };
  float w0 = l.lines[0].width;
  const std::vector<Case> cases = {
      {HAlign::Left, VAlign::Top, {100, 200}},
      {HAlign::Center, VAlign::Middle, {100 + (600 - w0) / 2, 200 + (400 - 140) / 2.0f}},
      {HAlign::Right, VAlign::Bottom, {700 - w0, 600 - 140}},
  };
  for (const Case& c : cases) {
    style.align = c.h;
    style.valign = c.v;
    Vec2 o = LineOrigin(l, l.lines[0], r, style);
    EXPECT_FLOAT_EQ(o.x, c.firstLine.x);
    EXPECT_FLOAT_EQ(o.y, c.firstLine.y);
  }
}

TEST_F(Text, ChineseUsesTheCjkFontAndBrokenUtf8StillLaysOut) {
  EXPECT_TRUE(LayoutText("你好", style, 0).cjk);
  EXPECT_FALSE(LayoutText("hello", style, 0).cjk);
  // Japanese kana, the long-vowel mark and full-width punctuation need the CJK font too; accented
  // Latin does not.
  for (const char* s : {"エンドレス", "アドベンチャー！", "左側：移動・照準", "確定要退出游戏吗？"}) {
    EXPECT_TRUE(LayoutText(s, style, 0).cjk) << s;
    EXPECT_EQ(Fonts::Get().MissingGlyphs(s), U"") << s;
  }
  for (const char* s : {"¡A LUCHAR!", "¿Seguro que quieres salir?", "Munición, daño"}) {
    EXPECT_FALSE(LayoutText(s, style, 0).cjk) << s;
    EXPECT_EQ(Fonts::Get().MissingGlyphs(s), U"") << s;
  }
  EXPECT_EQ(Fonts::Get().MissingGlyphs("a\U0010FFFD b \U0010FFFD"), U"\U0010FFFD") << "a private-use character";
  TextLayout broken = LayoutText("ok\xff\xfe tail \xe4\xbd", style, 300);
  EXPECT_FALSE(broken.lines.empty());
  EXPECT_GT(broken.size.x, 0);
}

TEST_F(Text, TextDrawnEveryFrameIsRasterisedOnce) {
  auto canvas = OffscreenCanvas::Create(640, 360);
  ASSERT_TRUE(canvas);
  for (int frame = 0; frame < 200; ++frame) {
    canvas->BeginFrame(Color::Black());
    canvas->DrawText("[FF0000]Score[-] 1200", {10, 10, 600, 60}, style);
    canvas->DrawText("Wave 3", {10, 100, 600, 60}, style);
    canvas->EndFrame();
  }
  EXPECT_EQ(canvas->textStats().rasterised, 3) << "\"Score\", \" 1200\", \"Wave 3\"";
  // Text that stops being drawn is let go after a while.
  for (int frame = 0; frame < 200; ++frame) {
    canvas->BeginFrame(Color::Black());
    canvas->DrawText("Wave 4", {10, 100, 600, 60}, style);
    canvas->EndFrame();
  }
  EXPECT_EQ(canvas->textStats().rasterised, 4);
  EXPECT_EQ(canvas->textStats().cached, 1);
}

// A turned label turns about its pivot: a wide word drawn at 90 degrees stands upright through the
// pivot, and at 0 it lies across it.
TEST_F(Text, TurnedTextTurnsAboutItsPivot) {
  auto canvas = OffscreenCanvas::Create(640, 640);
  ASSERT_TRUE(canvas);
  style.align = HAlign::Center;
  style.valign = VAlign::Middle;
  style.wrap = false;
  auto inkIn = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) n += canvas->PixelAt(x, y).r > 0.5f;
    return n;
  };
  for (float degrees : {0.0f, 90.0f, -90.0f}) {
    SCOPED_TRACE(degrees);
    style.rotation = degrees;
    canvas->BeginFrame(Color::Black());
    canvas->DrawText("WWWWWWWW", {120, 280, 400, 80}, style);  // centred on (320, 320)
    canvas->EndFrame();
    int across = inkIn(140, 300, 500, 340) - inkIn(300, 300, 340, 340);   // beside the centre, left and right
    int upright = inkIn(300, 140, 340, 500) - inkIn(300, 300, 340, 340);  // above and below it
    if (degrees == 0) {
      EXPECT_GT(across, 100);
      EXPECT_EQ(upright, 0);
    } else {
      EXPECT_GT(upright, 100);
      EXPECT_EQ(across, 0);
    }
  }
}

TEST(TextWithoutFonts, LogsOneClearLineAndDrawsNothing) {
  FontFiles saved = Fonts::Get().files();
  Fonts::Get().SetFiles(FindFonts({"/nonexistent-fonts"}));
  Log::ClearLines();
  Log::SetQuiet(true);
  {
    auto canvas = OffscreenCanvas::Create(320, 180);
    ASSERT_TRUE(canvas);
    TextStyle style;
    for (int i = 0; i < 3; ++i) {
      canvas->BeginFrame(Color::Black());
      canvas->DrawText("hello 你好", {0, 0, 320, 180}, style);
      EXPECT_EQ(canvas->MeasureText("hello", style, 100), Vec2(0, 0));
    }
    EXPECT_TRUE(canvas->PixelAt(20, 16) == Color::Black());
  }
  int errors = 0;
  for (auto& l : Log::Lines())
    errors += l.level == LogLevel::Error && l.text.find("no usable font") != std::string::npos;
  EXPECT_EQ(errors, 1);
  Log::SetQuiet(false);
  Fonts::Get().SetFiles(saved);
  EXPECT_TRUE(Fonts::Get().available());
}

// With a Latin font only, CJK text falls back to it: its glyphs are said to be missing, and one
// warning names the font to install.
TEST(TextWithoutFonts, WithoutACjkFontCjkTextIsMissingItsGlyphsWithOneWarning) {
  FontFiles saved = Fonts::Get().files();
  FontFiles latinOnly;
  latinOnly.latin = saved.latin.empty() ? saved.cjk : saved.latin;
  ASSERT_NE(latinOnly.latin.find("DejaVu"), std::string::npos) << "the test needs fonts-dejavu-core";
  Fonts::Get().SetFiles(latinOnly);
  Log::ClearLines();
  Log::SetQuiet(true);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Fonts::Get().MissingGlyphs("エンドレス"), U"エンドレス");
    EXPECT_EQ(Fonts::Get().MissingGlyphs("你好 ok"), U"你好");
  }
  EXPECT_EQ(Fonts::Get().MissingGlyphs("¡Pausa!"), U"");
  int warnings = 0;
  for (auto& l : Log::Lines())
    warnings += l.level == LogLevel::Warning && l.text.find("fonts-wqy-microhei") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  Log::SetQuiet(false);
  Fonts::Get().SetFiles(saved);
}

}  // namespace
