// The software canvas's quicker ways to draw scaled sprites (a fill for plain white ones, a kept
// scaled image for the rest, only the part in view of one that reaches past the output) put down
// exactly SDL's own pixels: each case is drawn both ways and every pixel compared.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/render/sdl_canvas.h"
#include "engine/render/shapes.h"
#include "engine/render/soft_stretch.h"
#include "engine/render/sprite_atlas.h"

using namespace engine;

namespace {

// Bilinear scaling of part of the destination against SDL's scaling of the whole, cut to that part.
TEST(StretchLinearPart, MatchesSdlsWholeScalingCutToThePart) {
  struct Case {
    int srcW, srcH, dstW, dstH;
    PixelRect part;
    const char* what;
  };
  const std::vector<Case> cases = {
      {60, 34, 1543, 868, {0, 0, 1543, 868}, "twenty-five times up, the whole"},
      {60, 34, 1543, 868, {700, 400, 300, 200}, "twenty-five times up, inside"},
      {60, 34, 1543, 868, {1500, 850, 43, 18}, "the last columns and rows, held at the edge"},
      {60, 34, 1543, 868, {0, 0, 10, 7}, "the first columns and rows, held at the edge"},
      {64, 64, 23, 17, {0, 0, 23, 17}, "down"},
      {64, 64, 23, 17, {5, 3, 9, 11}, "down, a part"},
      {2, 2, 97, 61, {0, 0, 97, 61}, "the smallest source"},
      {37, 5, 37, 90, {0, 10, 37, 40}, "only one way"},
      {7, 9, 8, 10, {1, 1, 7, 9}, "barely up"},
  };
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, c.srcW + 3, c.srcH + 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, c.dstW, c.dstH, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(src && whole);
    auto* sp = static_cast<uint32_t*>(src->pixels);
    for (int i = 0; i < src->w * src->h; ++i) sp[i] = rng();
    // The source sits inside a larger picture, as a sprite in the atlas.
    SDL_Rect from{2, 1, c.srcW, c.srcH};
    ASSERT_EQ(SDL_SoftStretchLinear(src, &from, whole, nullptr), 0) << SDL_GetError();
    std::vector<uint32_t> part(static_cast<size_t>(c.part.w) * c.part.h);
    StretchLinearPart(sp + src->pitch / 4 + 2, c.srcW, c.srcH, src->pitch / 4, c.dstW, c.dstH, c.part, part.data(),
                      c.part.w);
    long wrong = 0;
    const auto* wp = static_cast<const uint32_t*>(whole->pixels);
    for (int y = 0; y < c.part.h; ++y)
      for (int x = 0; x < c.part.w; ++x)
        wrong += part[static_cast<size_t>(y) * c.part.w + x] != wp[(c.part.y + y) * (whole->pitch / 4) + c.part.x + x];
    EXPECT_EQ(wrong, 0) << "of " << part.size() << " pixels";
    SDL_FreeSurface(src);
    SDL_FreeSurface(whole);
  }
}

// The tinted blend against SDL's own blit of the same picture, onto the same pixels, for tints that
// modulate colour, alpha or both, at their extremes.
TEST(BlendTintedOnto, MatchesSdlsModulatingBlit) {
  struct Tint {
    uint8_t r, g, b, a;
  };
  const std::vector<Tint> tints = {{108, 140, 166, 255}, {255, 255, 255, 254}, {255, 255, 255, 1}, {0, 0, 0, 128},
                                   {230, 80, 60, 128},   {255, 254, 255, 255}, {219, 214, 204, 6}, {1, 255, 0, 0}};
  std::mt19937 rng(11);
  constexpr int kW = 256, kH = 64;
  for (const Tint& t : tints) {
    SCOPED_TRACE(std::to_string(t.r) + "," + std::to_string(t.g) + "," + std::to_string(t.b) + "," +
                 std::to_string(t.a));
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* viaSdl = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(src && viaSdl);
    std::vector<uint32_t> ours(kW * kH);
    auto* sp = static_cast<uint32_t*>(src->pixels);
    auto* dp = static_cast<uint32_t*>(viaSdl->pixels);
    for (int i = 0; i < kW * kH; ++i) {
      sp[i] = rng();
      // Every alpha, and fully clear and opaque pixels among them.
      reinterpret_cast<uint8_t*>(&sp[i])[3] = static_cast<uint8_t>(i % 5 == 0 ? 255 : i % 7 == 0 ? 0 : i);
      dp[i] = ours[i] = rng();
    }
    SDL_SetSurfaceColorMod(src, t.r, t.g, t.b);
    SDL_SetSurfaceAlphaMod(src, t.a);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_Rect from{0, 0, kW, kH}, to = from;
    ASSERT_EQ(SDL_LowerBlit(src, &from, viaSdl, &to), 0) << SDL_GetError();
    BlendTintedOnto(sp, kW, ours.data(), kW, kW, kH, t.r, t.g, t.b, t.a);
    long wrong = 0;
    for (int i = 0; i < kW * kH; ++i) wrong += ours[i] != dp[i];
    EXPECT_EQ(wrong, 0);
    SDL_FreeSurface(src);
    SDL_FreeSurface(viaSdl);
  }
}

// A colourful picture with soft, see-through edges, and a plain one.
void AddTestSprites(SpriteAtlas& a) {
  using namespace shapes;
  std::vector<SpriteAtlas::Layer> picture;
  picture.push_back(Fill(Box({0, 0}, {1.7f, 0.95f}), Color::FromBytes(30, 60, 200)));
  picture.push_back(Fill(Circle({-0.6f, 0.2f}, 0.5f), Color::FromBytes(240, 200, 40)));
  picture.push_back(Fill(Box({0.8f, -0.4f}, {0.5f, 0.3f}, 0.1f), Color::FromBytes(200, 30, 90, 160)));
  a.Add("quick copy picture", {96, 54}, std::move(picture));
  a.Add("quick copy sky", {48, 27},
        {Fill(Box({0, 0}, {2, 2}), Color::FromBytes(20, 40, 90)),
         {[](Vec2 p, float) { return std::clamp((p.y + 1) * 0.5f, 0.0f, 1.0f); }, Color::FromBytes(200, 220, 250)}});
}

struct Draw {
  std::string sprite;
  Rect r;
  Color tint;
  const char* what;
  float turn = 0;  // degrees
};

class QuickCopies : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SpriteAtlas::AddToDefault("quick copy test", AddTestSprites); }

  // The frame drawn with `canvas` after a backdrop of see-through stripes, so blending shows.
  static void Frame(OffscreenCanvas& canvas, const std::vector<Draw>& draws, const Rect* clip) {
    canvas.BeginFrame(Color::FromBytes(40, 44, 52));
    for (int i = 0; i < 12; ++i)
      canvas.FillRect({i * 160.0f, 0, 90, 1080}, Color::FromBytes(static_cast<uint8_t>(i * 20), 180, 90, 140));
    if (clip) canvas.PushClip(*clip);
    for (const Draw& d : draws) canvas.DrawSprite(d.sprite, d.r, d.tint, d.turn);
    if (clip) canvas.PopClip();
    canvas.EndFrame();
  }

  // Frames one after another on one canvas each way, every frame compared.
  static void ExpectSame(const std::vector<std::vector<Draw>>& frames, const Rect* clip = nullptr) {
    auto quick = OffscreenCanvas::Create(1920, 1080);
    auto sdl = OffscreenCanvas::Create(1920, 1080);
    ASSERT_TRUE(quick && sdl);
    sdl->SetQuickCopies(false);
    for (size_t f = 0; f < frames.size(); ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      Frame(*quick, frames[f], clip);
      Frame(*sdl, frames[f], clip);
      ExpectSamePixels(*quick, *sdl);
    }
  }

  static void ExpectSamePixels(const OffscreenCanvas& quick, const OffscreenCanvas& sdl) {
    long wrong = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < 1080; ++y)
      for (int x = 0; x < 1920; ++x)
        if (!(quick.PixelAt(x, y) == sdl.PixelAt(x, y))) {
          if (wrong++ == 0) firstX = x, firstY = y;
        }
    EXPECT_EQ(wrong, 0) << "pixels differ, the first at " << firstX << ", " << firstY;
  }
};

TEST_F(QuickCopies, PlainWhiteSpritesFilledWithTheirTint) {
  const std::vector<Draw> draws = {
      {"square", {100, 100, 300, 200}, Color::FromBytes(108, 140, 166), "opaque, scaled up"},
      {"square", {500.6f, 90.3f, 70.3f, 949.6f}, Color::FromBytes(138, 164, 186), "fractional place and size"},
      {"square", {700, 300, 20, 20}, Color::FromBytes(255, 255, 255, 21), "nearly clear white"},
      {"square", {800, 300, 45.3f, 45.3f}, Color::FromBytes(219, 214, 204, 6), "nearly clear grey"},
      {"square", {900, 300, 128, 128}, Color::FromBytes(230, 80, 60, 128), "half see-through"},
      {"square", {-50, 1000, 400, 200}, Color::FromBytes(90, 163, 204), "past two edges"},
      {"square", {1200, 700, 0.6f, 30}, Color::FromBytes(90, 163, 204), "narrower than a pixel"},
      {"square", {1300, 700, 200, 200}, Color::FromBytes(10, 20, 30, 0), "clear"},
      {"square", {300, 600, 1400, 60}, Color::FromBytes(108, 140, 166), "a long slope", -7.5f},
      {"square", {1500, 300, 90, 90}, Color::FromBytes(208, 228, 244), "turned by an eighth", 45},
      {"square", {1600, 500, 33.3f, 12.1f}, Color::FromBytes(18, 20, 26), "a small turned bar", 112},
      {"square", {1650, 800, 300, 200}, Color::FromBytes(230, 80, 60, 128), "turned, see-through", 20},
  };
  ExpectSame({draws});
  const Rect clip{150, 150, 700, 500};
  ExpectSame({draws}, &clip);
}

TEST_F(QuickCopies, ScaledPicturesKeptAndBlendedAsSdlBlendsThem) {
  const std::vector<Draw> draws = {
      {"quick copy picture", {100, 100, 500, 281}, Color::White(), "up"},
      {"quick copy picture", {700, 100, 61, 35}, Color::FromBytes(255, 255, 255, 90), "down, see-through"},
      {"quick copy picture", {900, 500, 333, 120}, Color::FromBytes(120, 200, 255), "tinted, squashed"},
      {"circle", {1300, 100, 37.5f, 37.5f}, Color::FromBytes(241, 110, 108), "soft edges"},
      {"circle", {1400, 100, 200, 200}, Color::FromBytes(255, 214, 51, 0), "clear"},
      {"quick copy picture", {100, 100, 500, 281}, Color::FromBytes(255, 255, 255, 200), "the same size again"},
  };
  // Twice: the second frame draws from what the first kept.
  ExpectSame({draws, draws});
  const Rect clip{300, 200, 800, 250};
  ExpectSame({draws, draws}, &clip);
}

TEST_F(QuickCopies, APictureFarLargerThanTheOutputDrawnForWhatShows) {
  // A backdrop several times the output, as the arena's picture is, shaken a few pixels from frame to
  // frame, tinted, then see-through.
  std::vector<std::vector<Draw>> frames;
  for (const Color& tint : {Color::White(), Color::FromBytes(200, 210, 255), Color::FromBytes(255, 255, 255, 180)})
    for (Vec2 shake : {Vec2{0, 0}, Vec2{7.4f, -3.2f}, Vec2{-130, 60}, Vec2{0, 0}})
      frames.push_back(
          {{"quick copy sky", {-2125.6f + shake.x, -1195.3f + shake.y, 6171.3f, 3471.4f}, tint, "backdrop"}});
  ExpectSame(frames);
  const Rect clip{0, 100, 1920, 600};
  const std::vector<Draw> clipped = {
      {"quick copy sky", {-274.3f, -154.2f, 2468.6f, 1388.6f}, Color::White(), "behind a clip"},
      {"quick copy picture", {1800, 1000, 400, 225}, Color::White(), "past the corner"}};
  ExpectSame({clipped, clipped}, &clip);
}

}  // namespace
