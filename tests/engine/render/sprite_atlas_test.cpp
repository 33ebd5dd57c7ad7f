// The generated sprites: every one the HUD asks for exists, has a size, and has a shape.
#include <gtest/gtest.h>

#include "engine/render/sprite_atlas.h"

using namespace engine;

namespace {

TEST(SpriteAtlas, HasEverySpriteTheGameNamesWithItsPixelSizeAndAShape) {
  const SpriteAtlas& atlas = SpriteAtlas::Default();
  const char* const names[] = {
      "white", "square", "circle", "ring", "particle", "panel", "button", "triangle", "polygon", "star", "heart",
      "coin", "skull", "shield", "snowflake", "arrow", "joystick_base", "joystick_knob", "heal", "immortal",
      "freeze", "pause", "play", "home", "retry", "gear", "settings", "sound_on", "sound_off", "music", "lock",
      "crate", "bullet", "crown", "close", "check"};
  for (const char* n : names) {
    const SpriteInfo* s = atlas.Find(n);
    ASSERT_TRUE(s) << n;
    EXPECT_GT(s->pixelSize.x, 0) << n;
    EXPECT_EQ(s->w, static_cast<int>(s->pixelSize.x * atlas.rasterScale())) << n;
    EXPECT_LE(s->x + s->w, atlas.width()) << n;
    EXPECT_LE(s->y + s->h, atlas.height()) << n;
    // Something drawn, and clear at the very corner (every shape is inset) unless it is a full square.
    int opaque = 0;
    for (float u = 0.05f; u < 1; u += 0.1f)
      for (float v = 0.05f; v < 1; v += 0.1f) opaque += atlas.Sample(n, u, v).a > 0.5f;
    EXPECT_GT(opaque, 3) << n;
    bool full = std::string(n) == "white" || std::string(n) == "square";
    if (!full) {
      EXPECT_LT(atlas.Sample(n, 0, 0).a, 0.1f) << n;
    }
  }
  EXPECT_EQ(atlas.Find("no such sprite"), nullptr);
}

TEST(SpriteAtlas, ShapesAreWhereTheyShouldBe) {
  const SpriteAtlas& atlas = SpriteAtlas::Default();
  struct Probe {
    const char* sprite;
    float u, v;
    bool solid;
  };
  const std::vector<Probe> probes = {
      {"ring", 0.5f, 0.5f, false},    {"ring", 0.5f, 0.1f, true},     // hollow middle
      {"heal", 0.5f, 0.5f, true},     {"heal", 0.15f, 0.15f, false},  // a cross, not a square
      {"play", 0.3f, 0.5f, true},     {"play", 0.8f, 0.2f, false},    // points right
      {"arrow", 0.5f, 0.12f, true},   {"arrow", 0.2f, 0.85f, false},  // points up
      {"skull", 0.36f, 0.44f, false},                                   // an eye
      {"gear", 0.5f, 0.5f, false},                                      // the hole
      {"bullet", 0.9f, 0.5f, true},  {"bullet", 0.98f, 0.1f, false},  // rounded nose on the right
  };
  for (const Probe& p : probes) EXPECT_EQ(atlas.Sample(p.sprite, p.u, p.v).a > 0.5f, p.solid) << p.sprite << " " << p.u << "," << p.v;
  // Objects carry their colours; icons are white to be tinted.
  Color coin = atlas.Sample("coin", 0.5f, 0.3f);
  EXPECT_GT(coin.r, coin.b + 0.3f);
  EXPECT_EQ(atlas.Sample("heal", 0.5f, 0.5f), Color::White());
}

}  // namespace
