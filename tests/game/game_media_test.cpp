// The game's own sounds and sprites: each exists once registered, with its length or its shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/render/sprite_atlas.h"
#include "game/game_media.h"

using namespace engine;

namespace {

// Root mean square of the clip with samples scaled to about -1 to 1, so a steady half-scale signal
// gives 0.5. An empty clip gives 0 without dividing by its size.
float Rms(const AudioClip& c) {
  double sum = 0;
  for (int16_t s : c.samples) sum += (s / 32767.0) * (s / 32767.0);
  return c.samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / c.samples.size()));
}

TEST(GameMedia, SoundsHaveTheirLengthsAndAreHeard) {
  RegisterGameSounds();
  RegisterGameSounds();  // twice is once
  struct Case {
    const char* name;
    float minSeconds, maxSeconds;
  };
  const std::vector<Case> cases = {
      {"punch", 0.08f, 0.25f},
      {"hit", 0.08f, 0.25f},
      {"shot", 0.1f, 0.3f},
      {"explosion", 0.8f, 1.6f},
      {"pickup", 0.15f, 0.4f},
      {"coin", 0.2f, 0.6f},
      {"click", 0.02f, 0.08f},
      {"death", 0.6f, 1.2f},
      {"jump", 0.1f, 0.3f},
      {"swing", 0.12f, 0.35f},
      {"launcher", 0.12f, 0.35f},
      {"boing", 0.15f, 0.4f},
      // Tracks the music box plays one after another: long enough not to repeat every few seconds.
      {"music_menu", 20, 60},
      {"music_battle", 20, 60},
      {"music_result", 20, 60},
  };
  for (const Case& c : cases) {
    AudioClipPtr clip = StockSound(c.name);
    // The lines below dereference the clip, so a missing sound has to end the test here.
    ASSERT_TRUE(clip) << c.name;
    EXPECT_EQ(clip->name, c.name);
    EXPECT_GE(clip->length(), c.minSeconds) << c.name;
    EXPECT_LE(clip->length(), c.maxSeconds) << c.name;
    EXPECT_GT(clip->peak(), 0.1f) << c.name;
    // The peak alone would accept one click in a long silence; the mean level asks for sound along
    // the clip.
    EXPECT_GT(Rms(*clip), 0.01f) << c.name;
    EXPECT_LE(clip->peak(), 1.0f) << c.name;
    EXPECT_EQ(StockSound(c.name), clip) << "made once and shared";
  }
  auto names = StockSoundNames();
  // A count of exactly one catches both a missing name and one listed twice by the second
  // registration.
  for (const Case& c : cases) EXPECT_EQ(std::count(names.begin(), names.end(), c.name), 1) << c.name;
}

TEST(GameMedia, SpritesJoinTheAtlasWithTheirShapesAndColours) {
  RegisterGameSprites();
  const SpriteAtlas& atlas = SpriteAtlas::Default();
  for (const char* n :
       {"coin", "skull", "shield", "immortal", "snowflake", "freeze", "heal", "cross", "crate", "bullet", "crown"}) {
    const SpriteInfo* s = atlas.Find(n);
    ASSERT_TRUE(s) << n;
    EXPECT_EQ(s->w, static_cast<int>(s->pixelSize.x * atlas.rasterScale())) << n;
    EXPECT_LT(atlas.Sample(n, 0, 0).a, 0.1f) << n << ": inset, clear at the corner";
  }
  EXPECT_TRUE(atlas.Find("circle")) << "the engine's own stay";
  // A point to sample, with u and v as fractions of the sprite's width and height. Solid means an
  // alpha above one half, so the points are chosen away from soft edges.
  struct Probe {
    const char* sprite;
    float u, v;
    bool solid;
  };
  const std::vector<Probe> probes = {
      {"heal", 0.5f, 0.5f, true},     {"heal", 0.15f, 0.15f, false},   // a cross, not a square
      {"skull", 0.36f, 0.44f, false},                                  // an eye
      {"bullet", 0.9f, 0.5f, true},   {"bullet", 0.98f, 0.1f, false},  // rounded nose on the right
  };
  for (const Probe& p : probes)
    EXPECT_EQ(atlas.Sample(p.sprite, p.u, p.v).a > 0.5f, p.solid) << p.sprite << " " << p.u << "," << p.v;
  // Things carry their colours; power-up icons are white to be tinted.
  Color coin = atlas.Sample("coin", 0.5f, 0.3f);
  // Red well above blue pins a warm colour without fixing the exact shade.
  EXPECT_GT(coin.r, coin.b + 0.3f);
  EXPECT_EQ(atlas.Sample("heal", 0.5f, 0.5f), Color::White());
  // Equal x shows that both names lead to the same place in the atlas. The loop at the top has
  // already asserted that both exist, so the pointers may be followed.
  EXPECT_EQ(atlas.Find("freeze")->x, atlas.Find("snowflake")->x) << "an alias is the same picture";
}

}  // namespace
