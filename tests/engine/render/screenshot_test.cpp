// A known scene drawn off-screen (the software renderer, byte-identical across runs), checked pixel by
// pixel at known points, and written as a PNG.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sdl_canvas.h"
#include "engine/render/sprite_renderer.h"
#include "engine/window/frame.h"
#include "support/log_lines.h"

using namespace engine;

namespace {

// Not black, so the canvas background can be told from the black bars of a letterboxed output.
const Color kBackground = Color::FromBytes(20, 20, 20);

::testing::AssertionResult Near(const Color& got, const Color& want, float tol = 2 / 255.0f) {
  // Alpha is not compared. The default tolerance is two steps of a byte in each channel, which
  // allows for rounding.
  if (std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol && std::fabs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  // Shown on the 0 to 255 scale, the one the expected colours are mostly written in.
  return ::testing::AssertionFailure() << "got (" << got.r * 255 << ", " << got.g * 255 << ", " << got.b * 255
                                       << ") want (" << want.r * 255 << ", " << want.g * 255 << ", " << want.b * 255
                                       << ")";
}

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// SetUp builds the scene and runs one frame; Draw then puts the scene and a few direct canvas
// calls on a canvas. Drawing does not step the engine, so one scene can be drawn onto several
// canvases and compared.
class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = OffscreenCanvas::Create();
    ASSERT_TRUE(canvas);
    GameObject* camObj = eng.scene().CreateObject("camera");
    cam = camObj->AddComponent<Camera>();  // size 5: 108 pixels a unit
    cam->backgroundColor = kBackground;

    // A red line across the middle, 4 units long and half a unit thick.
    auto* line = eng.scene().CreateObject("line")->AddComponent<LineRenderer>();
    // 432 pixels across, from x = 744 to 1176, and 54 high, from y = 513 to 567; the line's probes
    // lie just inside and outside these edges.
    line->SetPositions({{0, 0, 2}, {0, 0, -2}});
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = line->endColor = Color::Red();
    // A green square above it.
    GameObject* sq = eng.scene().CreateObject("square");
    sq->transform().SetPosition({0, 2, 0});
    sq->AddComponent<SpriteRenderer>()->color = Color::Green();
    // Two squares in one place below: the later one is drawn first by its sorting order.
    GameObject* top = eng.scene().CreateObject("top");
    top->transform().SetPosition({0, -3, 0});
    auto* topR = top->AddComponent<SpriteRenderer>();
    // "top" is created before "under", so creation order alone would leave blue on top. Its colour
    // is left at the default white, which the probe looks for.
    topR->sortingOrder = 1;
    GameObject* under = eng.scene().CreateObject("under");
    under->transform().SetPosition({0, -3, 0});
    under->AddComponent<SpriteRenderer>()->color = Color::Blue();
    eng.StepFrame();
  }

  void Draw(Canvas& c) {
    // The scene goes first because the calls below paint over it; they take canvas pixels, not
    // world units.
    DrawFrame(eng, c);
    c.FillRect({100, 100, 200, 100}, Color::Blue());
    c.DrawSprite("circle", {1500, 100, 200, 200}, Color(1, 1, 0));
    c.PushClip({0, 0, 50, 50});
    // Covers the whole canvas on purpose: only the 50 by 50 corner may change. Without the clip
    // everything drawn so far would be lost.
    c.FillRect({0, 0, 1920, 1080}, Color(1, 0, 1));
    // The label lies outside the clip, so the clip has to go before the text is drawn.
    c.PopClip();
    TextStyle style;
    style.size = 64;
    // The pop returns to the style's own colour, so the second pair of letters is white.
    c.DrawText("[FF0000]HH[-]HH", {100, 800, 1000, 100}, style);
  }

  Engine eng;
  Camera* cam = nullptr;
  std::unique_ptr<OffscreenCanvas> canvas;
};

TEST_F(Screenshot, KnownPixelsOfAKnownScene) {
  Draw(*canvas);
  struct Probe {
    int x, y;
    Color want;
    const char* what;
  };
  // World (0, 0, 0) lands on pixel (960, 540) and up is a smaller y: the square at y = 2 is
  // centred on 540 - 216 = 324, the pair at y = -3 on 864. A sprite one unit wide reaches 54
  // pixels from its middle, so 50 is inside and 60 is outside.
  const std::vector<Probe> probes = {
      {960, 540, Color::Red(), "line middle"},
      {750, 540, Color::Red(), "line near its start"},
      {960, 540 + 24, Color::Red(), "inside the line's width"},
      {960, 540 + 32, kBackground, "beyond the line's width"},
      {700, 540, kBackground, "beyond the line's start"},
      {960, 324, Color::Green(), "square middle"},
      {910, 274, Color::Green(), "square corner"},
      {960 + 60, 324, kBackground, "right of the square"},
      {960, 864, Color::White(), "sorting order beats creation order"},
      {200, 150, Color::Blue(), "filled rect"},
      {1600, 200, Color(1, 1, 0), "circle sprite middle"},
      {1503, 103, kBackground, "circle sprite's clear corner"},
      {25, 25, Color(1, 0, 1), "inside the clip"},
      {60, 60, kBackground, "outside the clip"},
      {5, 1075, kBackground, "corner"},
  };
  for (const Probe& p : probes) EXPECT_TRUE(Near(canvas->PixelAt(p.x, p.y), p.want)) << p.what;

  // The label: red pixels under its first half, white under the second, nothing below it.
  TextStyle style;
  style.size = 64;
  float redWidth = canvas->MeasureText("HH", style, 0).x;
  // Measured with the codes in place: they take no width, so four letters come to about twice the
  // width of two.
  float allWidth = canvas->MeasureText("[FF0000]HH[-]HH", style, 0).x;
  // The two halves below are split at this width, so a label with no real width must stop the test
  // here.
  ASSERT_GT(redWidth, 20);
  EXPECT_NEAR(allWidth, 2 * redWidth, 4);
  // Stray counts pixels of one half's colour found in the other half.
  int red = 0, white = 0, stray = 0;
  for (int y = 800; y < 864; ++y)
    for (int x = 100; x < 100 + static_cast<int>(allWidth); ++x) {
      Color c = canvas->PixelAt(x, y);
      // Only nearly pure colours count; the blended pixels at the letters' soft edges are neither
      // red nor white.
      bool isRed = c.r > 0.9f && c.g<0.1f, isWhite = c.r> 0.9f && c.g > 0.9f && c.b > 0.9f;
      // Two pixels on either side of the split are left out, so a letter edge that falls there
      // cannot count as stray.
      if (x < 100 + redWidth - 2) red += isRed, stray += isWhite;
      if (x > 100 + redWidth + 2) white += isWhite, stray += isRed;
    }
  EXPECT_GT(red, 300);
  EXPECT_GT(white, 300);
  EXPECT_EQ(stray, 0);
  // Row 880 is inside the 100-pixel box but below the one 64-pixel line, where text wrapped onto a
  // second line could show.
  for (int x = 100; x < 400; x += 7) EXPECT_TRUE(Near(canvas->PixelAt(x, 880), kBackground)) << x;
}

TEST_F(Screenshot, PngsOfOneSceneAreByteIdenticalAndHoldTheFrame) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(STICKBRAWL_TEST_TMP) / "render_screenshot";
  fs::create_directories(dir);
  std::string a = (dir / "a.png").string(), b = (dir / "b.png").string();
  Draw(*canvas);
  ASSERT_TRUE(canvas->SaveScreenshot(a));
  // A second canvas, so the match does not depend on anything the first one kept from its own
  // drawing.
  auto other = OffscreenCanvas::Create();
  Draw(*other);
  ASSERT_TRUE(other->SaveScreenshot(b));
  std::string bytesA = ReadAll(a);
  // Checked first, so that two unreadable files, both read as empty, do not pass as identical.
  EXPECT_GT(bytesA.size(), 1000u);
  EXPECT_EQ(bytesA, ReadAll(b));

  SDL_Surface* img = IMG_Load(a.c_str());
  ASSERT_TRUE(img) << IMG_GetError();
  EXPECT_EQ(img->w, 1920);
  EXPECT_EQ(img->h, 1080);
  Uint8 r, g, bl;
  // Rows are found by the pitch, in bytes, since a surface may pad its rows.
  const Uint8* row = static_cast<const Uint8*>(img->pixels) + 540 * img->pitch;
  // At three bytes a pixel the 32-bit read also takes in a byte of the next pixel, which the mask
  // drops on a little-endian machine.
  SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + 960 * img->format->BytesPerPixel) &
                 (img->format->BytesPerPixel == 3 ? 0xFFFFFFu : 0xFFFFFFFFu),
             img->format, &r, &g, &bl);
  // Pixel (960, 540) is the middle of the red line.
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  SDL_FreeSurface(img);
  fs::remove_all(dir);
}

TEST_F(Screenshot, AnUnwritablePathIsAnErrorNotACrash) {
  Draw(*canvas);
  Log::SetQuiet(true);
  // Emptied just before the call, so the line found below can only come from this save.
  Log::ClearLines();
  EXPECT_FALSE(canvas->SaveScreenshot("/nonexistent-folder/x/shot.png"));
  // The setting is shared by the whole program, so it is put back before anything else runs.
  Log::SetQuiet(false);
  EXPECT_TRUE(
      test_support::Logged("render: cannot write the screenshot /nonexistent-folder/x/shot.png: cannot open "
                           "/nonexistent-folder/x/shot.png (No such file or directory)"));
}

TEST_F(Screenshot, SpriteFillsAndNineSlices) {
  canvas->BeginFrame(kBackground);
  // Horizontal fill: the left 30 % only.
  canvas->DrawSprite("square", {0, 0, 1000, 100}, Color::White(), 0, {0.5f, 0.5f}, 0.3f, FillMethod::Horizontal);
  // Vertical fill: the bottom half.
  canvas->DrawSprite("square", {0, 200, 100, 200}, Color::White(), 0, {0.5f, 0.5f}, 0.5f, FillMethod::Vertical);
  // Radial: a quarter pie from the top, clockwise.
  canvas->DrawSprite("square", {400, 200, 200, 200}, Color::White(), 0, {0.5f, 0.5f}, 0.25f, FillMethod::Radial);
  // A panel stretched wide keeps its round corners the same size.
  canvas->DrawSprite("panel", {800, 200, 800, 100}, Color::White());
  // Turned 90 degrees counter-clockwise about its middle: a wide bar becomes a tall one.
  canvas->DrawSprite("square", {1000, 600, 400, 40}, Color::Green(), 90);
  struct Probe {
    int x, y;
    bool lit;
    const char* what;
  };
  // The filled parts end at x = 300 and start at y = 300, and the probes stand 10 pixels either
  // side. The pie's middle is (500, 300), so its first quarter is the top right. The bar turns
  // about (1200, 620) and then covers x 1180 to 1220 and y 420 to 820.
  const std::vector<Probe> probes = {
      {290, 50, true, "inside 30 %"},
      {310, 50, false, "past 30 %"},
      {50, 310, true, "lower half"},
      {50, 290, false, "upper half"},
      {550, 250, true, "top right quarter"},
      {450, 250, false, "top left quarter"},
      {550, 350, false, "bottom right"},
      {1200, 250, true, "panel middle"},
      {802, 202, false, "panel corner"},
      {1598, 298, false, "panel far corner"},
      {1200, 205, true, "panel top edge away from corners"},
      {1200, 450, true, "turned bar, above the middle"},
      {1350, 620, false, "turned bar, where it was"},
  };
  for (const Probe& p : probes) {
    Color c = canvas->PixelAt(p.x, p.y);
    // Green alone is enough: it is full in both the white and the green shapes and only 20 of 255
    // in the background.
    bool lit = c.g > 0.9f;
    EXPECT_EQ(lit, p.lit) << p.what;
  }
}

TEST(LetterboxedCanvas, DrawsScaledIntoItsPlaceAndNeverOnTheBars) {
  // An output wider than 16:9: the canvas is scaled to its height and centred between two bars.
  auto c = OffscreenCanvas::Create(1000, 400, {1920, 1080});
  ASSERT_TRUE(c);
  // The smaller of 1000 / 1920 (0.52) and 400 / 1080 (0.37), so the whole canvas fits.
  EXPECT_NEAR(c->pixelScale(), 400 / 1080.0f, 1e-6);
  c->BeginFrame(kBackground);
  c->FillRect({-500, -500, 3000, 3000}, Color::Red());  // far past every edge of the canvas
  c->FillRect({960 - 100, 540 - 100, 200, 200}, Color::Blue());
  // The canvas is 711.1 output pixels wide, which leaves a bar of about 144.4 on each side. The
  // probes stay 5 pixels clear of the edge, where a column may be partly covered.
  float x0 = (1000 - 1920 * 400 / 1080.0f) / 2;
  EXPECT_TRUE(Near(c->PixelAt(static_cast<int>(x0) - 5, 200), Color::Black())) << "left bar";
  EXPECT_TRUE(Near(c->PixelAt(1000 - static_cast<int>(x0) + 5, 200), Color::Black())) << "right bar";
  EXPECT_TRUE(Near(c->PixelAt(static_cast<int>(x0) + 5, 200), Color::Red()));
  EXPECT_TRUE(Near(c->PixelAt(500, 200), Color::Blue())) << "the canvas middle is the output middle";
  // The blue square reaches 37 output pixels from the middle, so 30 is inside it and 45 is past
  // it.
  EXPECT_TRUE(Near(c->PixelAt(500, 200 + 30), Color::Blue()));
  EXPECT_TRUE(Near(c->PixelAt(500, 200 + 45), Color::Red())) << "100 canvas pixels are 37 output pixels";
}

}  // namespace
