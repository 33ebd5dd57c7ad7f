// Every weapon of the pool, copied as the match drops it and drawn through a recording canvas, against
// every arena the game loads: big enough to make out, outlined, and in colours that stand off the
// arena's background and its floors.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combat/weapon.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/sprite_renderer.h"
#include "game/map.h"
#include "game_fixture.h"
#include "support/recording_canvas.h"

namespace {

using engine::Color;
using testsupport::RecordingCanvas;

// Relative luminance and contrast ratio of two colours, as the usual legibility rules take them.
float Luminance(Color c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(Color a, Color b) {
  float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

struct Surface {
  std::string what;
  Color colour;
};

class WeaponLookTest : public GameTest {
 protected:
  // The background and the floors of every arena.
  std::vector<Surface> Surfaces() {
    std::vector<Surface> out;
    for (const engine::Template& t : game->mapPrefabs) {
      engine::GameObject* o = t.Instantiate(engine.scene(), {0, -1000, 0}, engine::Quat::Identity());
      Map* map = o ? o->GetComponent<Map>() : nullptr;
      if (!map) {
        ADD_FAILURE() << "a map without a Map";
        continue;
      }
      // The picture behind it, sampled over the part the camera shows (about the middle 78 % of its
      // width and 86 % of its height), tinted as the game tints it.
      const int bg = map->backgroundID;
      if (bg >= 0 && bg < static_cast<int>(game->bgSprites.size())) {
        const Color tint = bg < static_cast<int>(game->bgColors.size()) ? game->bgColors[bg] : Color::White();
        for (float u = 0.12f; u <= 0.88f; u += 0.04f)
          for (float v = 0.08f; v <= 0.92f; v += 0.04f) {
            Color c = engine::SpriteAtlas::Default().Sample(game->bgSprites[bg], u, v) * tint;
            out.push_back({o->name + " background at " + std::to_string(u) + ", " + std::to_string(v), c});
          }
      }
      for (engine::SpriteRenderer* s : o->GetComponentsInChildren<engine::SpriteRenderer>())
        if (s->gameObject()->CompareTag("Ground")) out.push_back({o->name + " " + s->gameObject()->name, s->color});
      engine.scene().Destroy(o);
    }
    return out;
  }
};

TEST_F(WeaponLookTest, EveryWeaponIsLargeOutlinedAndStandsOffEveryArena) {
  engine::Camera* cam = engine::Camera::MainIn(engine.scene());
  ASSERT_NE(cam, nullptr);
  const float ppu = cam->pixelsPerUnit();
  std::vector<Surface> surfaces = Surfaces();
  ASSERT_GE(surfaces.size(), 2 * game->mapPrefabs.size());
  ASSERT_GE(game->weaponPool.size(), 11u);

  for (const engine::Template& t : game->weaponPool) {
    engine::GameObject* o = t.Instantiate(engine.scene(), {0, 50, 0}, engine::Quat::Euler(0, 90, 0));
    Weapon* weapon = o ? o->GetComponent<Weapon>() : nullptr;
    ASSERT_NE(weapon, nullptr);
    SCOPED_TRACE(weapon->itemName);
    RecordingCanvas canvas;
    for (engine::SpriteRenderer* s : o->GetComponentsInChildren<engine::SpriteRenderer>()) {
      const size_t before = canvas.calls.size();
      s->Draw(canvas, *cam);
      EXPECT_EQ(canvas.calls.size(), before + 2) << s->gameObject()->name << " has no outline";
    }
    ASSERT_GE(canvas.calls.size(), 6u);

    // Outlines are the even calls, the pieces the odd ones; the largest piece gives the weapon its look.
    Color outline = canvas.calls[0].color();
    const RecordingCanvas::Call* main = &canvas.calls[1];
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (size_t i = 0; i < canvas.calls.size(); ++i) {
      const auto& c = canvas.calls[i];
      if (i % 2 == 0) {
        EXPECT_EQ(c.color(), outline) << "one outline colour round the whole weapon";
        continue;
      }
      if (c.Area() > main->Area()) main = &c;
      engine::Rect b = c.Bounds();
      x0 = std::min(x0, b.x), y0 = std::min(y0, b.y);
      x1 = std::max(x1, b.x + b.w), y1 = std::max(y1, b.y + b.h);
    }
    // In world units: a quarter of a stickman long at the least, and not a hairline.
    EXPECT_GE((x1 - x0) / ppu, 0.45f);
    EXPECT_GE((y1 - y0) / ppu, 0.15f);
    EXPECT_GE(weapon->outlineWidth * ppu, 2.0f) << "an outline of two pixels or more on the full canvas";

    const Color fill = main->color();
    EXPECT_GE(Contrast(fill, outline), 4.5f) << "the outline reads as the weapon's edge";
    for (const Surface& s : surfaces) {
      SCOPED_TRACE(s.what);
      // By its light body on dark ground, by its dark rim on light ground.
      EXPECT_GE(std::max(Contrast(fill, s.colour), Contrast(outline, s.colour)), 3.0f);
    }
    engine.scene().Destroy(o);
  }
}

}  // namespace
