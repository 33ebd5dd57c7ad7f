// The generated sprites: every one of the engine's own exists, has a size and a shape, and a program's
// set joins them.
#include <gtest/gtest.h>

#include "engine/render/shapes.h"
#include "engine/render/sprite_atlas.h"

using namespace engine;

namespace {

// Every listed sprite exists with its pixel size, drawn, and clear at the very corner (every shape is
// inset) unless it is a full square.
void ExpectDrawn(const SpriteAtlas& atlas, const char* n) {
  const SpriteInfo* s = atlas.Find(n);
  ASSERT_TRUE(s) << n;
  EXPECT_GT(s->pixelSize.x, 0) << n;
  EXPECT_EQ(s->w, static_cast<int>(s->pixelSize.x * atlas.rasterScale())) << n;
  EXPECT_LE(s->x + s->w, atlas.width()) << n;
  EXPECT_LE(s->y + s->h, atlas.height()) << n;
  int opaque = 0;
  for (float u = 0.05f; u < 1; u += 0.1f)
    for (float v = 0.05f; v < 1; v += 0.1f) opaque += atlas.Sample(n, u, v).a > 0.5f;
  EXPECT_GT(opaque, 3) << n;
  bool full = std::string(n) == "white" || std::string(n) == "square";
  if (!full) {
    EXPECT_LT(atlas.Sample(n, 0, 0).a, 0.1f) << n;
  }
}

TEST(SpriteAtlas, HasEveryEngineSpriteWithItsPixelSizeAndAShape) {
  const SpriteAtlas& atlas = SpriteAtlas::Default();
  for (const char* n :
       {"white", "square",   "circle",   "ring",          "particle",      "panel", "button", "triangle", "polygon",
        "star",  "heart",    "arrow",    "joystick_base", "joystick_knob", "pause", "play",   "home",     "retry",
        "gear",  "settings", "sound_on", "sound_off",     "music",         "lock",  "close",  "check",    "glow"})
    ExpectDrawn(atlas, n);
  EXPECT_EQ(atlas.Find("no such sprite"), nullptr);
}

TEST(SpriteAtlas, AProgramsSetJoinsTheDefaultAtlasEvenAfterItWasBuilt) {
  const SpriteAtlas& atlas = SpriteAtlas::Default();
  const uint64_t before = atlas.generation();
  ASSERT_EQ(atlas.Find("test_dot"), nullptr);
  SpriteAtlas::AddToDefault("test", [](SpriteAtlas& a) {
    a.Add("test_dot", {64, 64}, {shapes::Fill(shapes::Circle({0, 0}, 0.5f), Color::Red())});
  });
  SpriteAtlas::AddToDefault("test", [](SpriteAtlas& a) { a.Add("test_twice", {8, 8}, {}); });  // ignored
  EXPECT_NE(atlas.generation(), before) << "a drawing back end must upload it again";
  ExpectDrawn(atlas, "test_dot");
  EXPECT_EQ(atlas.Sample("test_dot", 0.5f, 0.5f), Color::Red());
  EXPECT_EQ(atlas.Find("test_twice"), nullptr);
  ExpectDrawn(atlas, "circle");  // the engine's own are still there
}

TEST(SpriteAtlas, ShapesAreWhereTheyShouldBe) {
  const SpriteAtlas& atlas = SpriteAtlas::Default();
  struct Probe {
    const char* sprite;
    float u, v;
    bool solid;
  };
  const std::vector<Probe> probes = {
      {"ring", 0.5f, 0.5f, false},  {"ring", 0.5f, 0.1f, true},     // hollow middle
      {"heart", 0.5f, 0.5f, true},  {"heart", 0.5f, 0.1f, false},   // the dip between the lobes
      {"play", 0.3f, 0.5f, true},   {"play", 0.8f, 0.2f, false},    // points right
      {"arrow", 0.5f, 0.12f, true}, {"arrow", 0.2f, 0.85f, false},  // points up
      {"gear", 0.5f, 0.5f, false},                                  // the hole
  };
  for (const Probe& p : probes)
    EXPECT_EQ(atlas.Sample(p.sprite, p.u, p.v).a > 0.5f, p.solid) << p.sprite << " " << p.u << "," << p.v;
  // Icons are white to be tinted; a button keeps its grey lip.
  EXPECT_EQ(atlas.Sample("play", 0.3f, 0.5f), Color::White());
  Color lip = atlas.Sample("button", 0.5f, 0.95f);
  EXPECT_LT(lip.r, 0.8f);
}

// The pixels are painted when first read, whichever way they are read: an atlas read through its image
// and one read through Sample() first hold the same picture, and Sample() reads that picture.
TEST(SpriteAtlas, PaintsTheSamePictureWhicheverReadComesFirst) {
  auto make = [](SpriteAtlas& a) {
    a.Add("dot", {16, 16}, {shapes::Fill(shapes::Circle({0, 0}, 0.6f), Color::Red())});
    a.Add("tall", {8, 40}, {shapes::Fill(shapes::Box({0, 0}, {0.5f, 2}), Color::White())});
    // Tall enough that its rows are painted on more than one thread.
    a.Add("disc", {120, 120},
          {shapes::Fill(shapes::Circle({0, 0}, 0.9f), Color::Blue()), shapes::Soft(Color(1, 1, 0, 0.5f))});
    a.AddAlias("spot", "dot");
    a.Build();
  };
  SpriteAtlas imageFirst, sampleFirst;
  make(imageFirst);
  make(sampleFirst);
  const SpriteInfo* dot = sampleFirst.Find("spot");
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->w, 32) << "places and sizes are known before any pixel is painted";
  EXPECT_EQ(sampleFirst.Sample("spot", 0.5f, 0.5f), Color::Red());
  const std::vector<uint8_t>& image = imageFirst.rgba();
  ASSERT_EQ(image.size(), static_cast<size_t>(imageFirst.width()) * imageFirst.height() * 4);
  EXPECT_EQ(image, sampleFirst.rgba());
  const SpriteInfo* tall = imageFirst.Find("tall");
  ASSERT_TRUE(tall);
  const size_t mid = (static_cast<size_t>(tall->y + tall->h / 2) * imageFirst.width() + tall->x + tall->w / 2) * 4;
  EXPECT_EQ(Color::FromBytes(image[mid], image[mid + 1], image[mid + 2], image[mid + 3]),
            imageFirst.Sample("tall", 0.5f, 0.5f));
  EXPECT_EQ(imageFirst.Sample("tall", 0.5f, 0.5f), Color::White());
  EXPECT_TRUE(SpriteAtlas().rgba().empty()) << "nothing built, nothing to paint";

  // Let go (a renderer holds its copy) and read again: painted anew, the same, the painting early on a
  // worker or not.
  const std::vector<uint8_t> kept = image;
  for (bool early : {false, true}) {
    SCOPED_TRACE(early ? "painted early" : "painted on reading");
    imageFirst.ReleasePixels();
    if (early) imageFirst.StartPainting();
    EXPECT_EQ(imageFirst.Sample("tall", 0.5f, 0.5f), Color::White());
    EXPECT_EQ(imageFirst.rgba(), kept);
  }
  sampleFirst.StartPainting();
  sampleFirst.ReleasePixels();  // waits for the worker
  EXPECT_EQ(sampleFirst.rgba(), kept);

  // Sprite by sprite into a clear image of its own (as a software renderer's texture is painted, each
  // when first drawn, an alias again after its sprite): the same image, the clear gaps included.
  std::vector<uint8_t> own(kept.size(), 0);
  for (const char* name : {"tall", "spot", "disc", "dot"})
    imageFirst.PaintSpriteInto(*imageFirst.Find(name), own.data());
  EXPECT_EQ(own, kept);
}

}  // namespace
