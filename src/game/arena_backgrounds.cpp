/*
 * Paints ten still backdrops as stacks of coloured layers, pushed from back to front so that later
 * ones cover earlier ones. Each painter starts from Sky and adds glows and unions of simple
 * shapes. Scattered pieces get their places and sizes from index arithmetic, not random numbers,
 * so a picture comes out the same each time. One table ties sprite names to painters and drives
 * both the atlas registration and the list of names, which keeps the two in step.
 */
#include "game/arena_backgrounds.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/shapes.h"
#include "engine/render/sprite_atlas.h"

namespace {

using namespace engine;
using namespace engine::shapes;

// 16:9, the shape of the view. In the sprite's units x runs -1.78..1.78 and y -1..1; the game shows it
// 32 x 18 world units around the camera, so the view is about |x| < 1.38, |y| < 0.78 and the arena
// floor (world y 0) lies near y = -0.39.
constexpr Vec2 kSize{240, 135};
// 240 / 135 is 1.777..., rounded up here; the painters add a further 0.1 to full-width boxes so
// their side edges stay out of the picture.
constexpr float kHalfWidth = 1.78f;

// The whole picture in `bottom`, blending into `top` from y0 up to y1.
std::vector<SpriteAtlas::Layer> Sky(Color top, Color bottom, float y0 = -1, float y1 = 1) {
  std::vector<SpriteAtlas::Layer> layers;
  layers.push_back(Fill(Box({0, 0}, {kHalfWidth + 0.1f, 1.1f}), bottom));
  // Coverage climbs in a straight line from y0 to y1: with -0.5 and 0.9, a point at y = 0.2 gets
  // 0.5. The two must differ, as their distance is the divisor.
  layers.push_back({[y0, y1](Vec2 p, float) { return std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f); }, top});
  return layers;
}

// A low glow around a point, fading out over `radius`.
SpriteAtlas::Layer Glow(Vec2 c, float radius, Color color) {
  return {[c, radius](Vec2 p, float) {
            float d = (p - c).Length() / radius;
            // Squaring softens the rim: half way out the strength is 0.25. Without the cut at 1
            // the square would grow again beyond the radius.
            return d >= 1 ? 0.0f : (1 - d) * (1 - d);
          },
          color};
}

// Round hills: circles of `radius` whose tops follow the heights given, spread evenly across.
Sdf Hills(std::vector<float> tops, float radius) {
  std::vector<Sdf> parts;
  // Needs at least two tops, or the division is by zero. Seven tops give steps of 0.66 from x =
  // -1.98 to 1.98, so the first and last hills are centred outside the picture.
  const float step = 2 * (kHalfWidth + 0.2f) / static_cast<float>(tops.size() - 1);
  for (size_t i = 0; i < tops.size(); ++i) {
    float x = -kHalfWidth - 0.2f + step * static_cast<float>(i);
    // The centre lies one radius below the wanted top: a top of -0.05 with radius 0.9 puts it at y
    // = -0.95.
    parts.push_back(Circle({x, tops[i] - radius}, radius));
  }
  parts.push_back(Box({0, -1.05f}, {kHalfWidth + 0.1f, 0.3f}));
  return Union(std::move(parts));
}

// A skyline of boxes standing on y = base: each pair is (width, height).
Sdf Skyline(float x0, float base, std::vector<std::pair<float, float>> blocks, float gap) {
  std::vector<Sdf> parts;
  float x = x0;
  for (auto [w, h] : blocks) {
    // Box takes a centre and half sizes. A 0.22 by 0.5 block at x = -1.9 on base -0.3 is centred
    // at (-1.79, -0.05), and with a gap of 0.06 the next one starts at -1.62.
    parts.push_back(Box({x + w / 2, base + h / 2}, {w / 2, h / 2}));
    x += w + gap;
  }
  // Ground from base down to base - 1, closing the gaps below the blocks. It reaches the bottom of
  // the picture only while base is 0 or less.
  parts.push_back(Box({0, base - 0.5f}, {kHalfWidth + 0.1f, 0.5f}));
  return Union(std::move(parts));
}

std::vector<SpriteAtlas::Layer> Dusk() {
  auto l = Sky(Rgb(22, 26, 42), Rgb(52, 58, 84), -0.5f, 0.9f);
  l.push_back(Glow({0.95f, 0.5f}, 0.45f, Rgb(70, 78, 110)));
  // Shares its centre with the glow before it, so the two have to move together.
  l.push_back(Fill(Circle({0.95f, 0.5f}, 0.1f), Rgb(84, 92, 124)));
  l.push_back(Fill(Hills({-0.05f, 0.1f, -0.02f, 0.16f, 0.02f, -0.08f, 0.12f}, 0.9f), Rgb(40, 46, 68)));
  // The nearer ridge is darker and lower, with tops up to -0.12 against 0.16, so the far one shows
  // above it.
  l.push_back(Fill(Hills({-0.3f, -0.16f, -0.28f, -0.12f, -0.3f, -0.18f}, 1.2f), Rgb(32, 37, 56)));
  return l;
}

std::vector<SpriteAtlas::Layer> Forest() {
  auto l = Sky(Rgb(18, 30, 26), Rgb(40, 58, 50), -0.6f, 0.9f);
  std::vector<Sdf> far, near;
  for (int i = 0; i < 15; ++i) {
    float x = -1.85f + 0.265f * static_cast<float>(i);
    // (i * 7) % 4 runs 0, 3, 2, 1, which gives heights of 0.35, 0.71, 0.59 and 0.47 before
    // repeating. The trees stand 0.265 apart on bases 0.32 wide, so neighbours overlap.
    float h = 0.35f + 0.12f * static_cast<float>((i * 7) % 4);
    far.push_back(Polygon({{x - 0.16f, -0.2f}, {x + 0.16f, -0.2f}, {x, -0.2f + h}}));
  }
  far.push_back(Box({0, -0.6f}, {kHalfWidth + 0.1f, 0.4f}));
  for (int i = 0; i < 9; ++i) {
    float x = -1.7f + 0.43f * static_cast<float>(i);
    float h = 0.5f + 0.15f * static_cast<float>((i * 5) % 3);
    near.push_back(Polygon({{x - 0.24f, -0.38f}, {x + 0.24f, -0.38f}, {x, -0.38f + h}}));
    // A narrower upper tier, starting 45% up the lower one and ending 0.18 above its tip: for h =
    // 0.5 it spans -0.155 to 0.3.
    near.push_back(Polygon({{x - 0.18f, -0.38f + h * 0.45f}, {x + 0.18f, -0.38f + h * 0.45f}, {x, -0.2f + h}}));
  }
  // The ground's top, -0.36, is a little above the trees' feet at -0.38, so no gap shows between
  // them.
  near.push_back(Box({0, -0.8f}, {kHalfWidth + 0.1f, 0.44f}));
  l.push_back(Fill(Union(std::move(far)), Rgb(32, 48, 41)));
  l.push_back(Fill(Union(std::move(near)), Rgb(25, 38, 33)));
  return l;
}

std::vector<SpriteAtlas::Layer> Cavern() {
  auto l = Sky(Rgb(30, 20, 18), Rgb(60, 42, 36), -0.8f, 0.6f);
  l.push_back(Glow({-0.3f, -0.45f}, 1.1f, Rgb(82, 52, 38)));
  std::vector<Sdf> teeth;
  for (int i = 0; i < 13; ++i) {
    float x = -1.8f + 0.3f * static_cast<float>(i);
    // Lengths cycle through 0.22, 0.52, 0.42 and 0.32. The teeth are rooted above the picture's
    // top edge and measured down from y = 1, so the longest ends at 0.48.
    float len = 0.22f + 0.1f * static_cast<float>((i * 3) % 4);
    teeth.push_back(Polygon({{x - 0.13f, 1.05f}, {x + 0.13f, 1.05f}, {x + 0.02f, 1.0f - len}}));
  }
  teeth.push_back(Box({0, 1.0f}, {kHalfWidth + 0.1f, 0.08f}));
  std::vector<Sdf> mounds;
  for (int i = 0; i < 8; ++i) {
    float x = -1.7f + 0.48f * static_cast<float>(i);
    float h = 0.28f + 0.12f * static_cast<float>((i * 5) % 3);
    mounds.push_back(Polygon({{x - 0.2f, -0.5f}, {x + 0.2f, -0.5f}, {x + 0.03f, -0.5f + h}}));
  }
  // Its top at -0.48 covers the mounds' feet at -0.5 and joins them into one floor.
  mounds.push_back(Box({0, -0.8f}, {kHalfWidth + 0.1f, 0.32f}));
  l.push_back(Fill(Union(std::move(teeth)), Rgb(38, 26, 22)));
  l.push_back(Fill(Union(std::move(mounds)), Rgb(44, 30, 26)));
  return l;
}

std::vector<SpriteAtlas::Layer> Hall() {
  auto l = Sky(Rgb(26, 26, 44), Rgb(50, 50, 76), -0.6f, 0.8f);
  std::vector<Sdf> columns;
  for (int i = 0; i < 7; ++i) {
    float x = -1.5f + 0.5f * static_cast<float>(i);
    // The pieces are fitted to each other: the shaft ends at 0.8 inside the capital, and the
    // capital ends at 0.86, where the beam along the top begins. Moving one means moving the
    // others.
    columns.push_back(Box({x, 0.1f}, {0.07f, 0.7f}));
    columns.push_back(Box({x, 0.82f}, {0.12f, 0.04f}));
    columns.push_back(Box({x, -0.56f}, {0.11f, 0.04f}));
  }
  columns.push_back(Box({0, 0.93f}, {kHalfWidth + 0.1f, 0.07f}));
  std::vector<Sdf> arches;
  for (int i = 0; i < 6; ++i) {
    float x = -1.25f + 0.5f * static_cast<float>(i);
    // Each panel reaches from one column's centre to the next, and a circle centred on its lower
    // edge cuts the arch. The 0.05 left on either side falls behind the columns, which are painted
    // later.
    arches.push_back(Minus(Box({x, 0.7f}, {0.25f, 0.12f}), Circle({x, 0.58f}, 0.2f)));
  }
  l.push_back(Fill(Union(std::move(arches)), Rgb(40, 40, 64)));
  l.push_back(Fill(Union(std::move(columns)), Rgb(38, 38, 60)));
  return l;
}

std::vector<SpriteAtlas::Layer> City() {
  auto l = Sky(Rgb(16, 18, 32), Rgb(46, 44, 70), -0.5f, 0.9f);
  l.push_back(Glow({-0.9f, 0.55f}, 0.35f, Rgb(60, 62, 92)));
  l.push_back(Fill(Circle({-0.9f, 0.55f}, 0.07f), Rgb(92, 96, 126)));
  l.push_back(Fill(Skyline(-1.9f, -0.3f,
                           {{0.22f, 0.5f},
                            {0.16f, 0.7f},
                            {0.3f, 0.42f},
                            {0.14f, 0.86f},
                            {0.26f, 0.56f},
                            {0.2f, 0.38f},
                            {0.18f, 0.74f},
                            {0.3f, 0.5f},
                            {0.16f, 0.64f},
                            {0.24f, 0.44f},
                            {0.2f, 0.8f},
                            {0.28f, 0.5f},
                            {0.2f, 0.6f}},
                           0.06f),
                   Rgb(34, 36, 54)));
  // Lit windows, dim and sparse.
  std::vector<Sdf> windows;
  // 17 shares no factor with 40, so each window gets a column of its own while the rows cycle
  // through seven heights. Window 1 lands in column 17, row 3, at (-0.27, 0.01).
  for (int i = 0; i < 40; ++i) {
    float x = -1.8f + 0.09f * static_cast<float>((i * 17) % 40);
    float y = -0.2f + 0.07f * static_cast<float>((i * 3) % 7);
    windows.push_back(Box({x, y}, {0.014f, 0.018f}));
  }
  // Clips the windows to the same skyline with each block 0.04 lower, so none hangs in a gap or
  // touches a roof line. A change to the blocks above has to be repeated here.
  l.push_back(Fill(Intersect(Union(std::move(windows)), Skyline(-1.9f, -0.3f,
                                                                {{0.22f, 0.46f},
                                                                 {0.16f, 0.66f},
                                                                 {0.3f, 0.38f},
                                                                 {0.14f, 0.82f},
                                                                 {0.26f, 0.52f},
                                                                 {0.2f, 0.34f},
                                                                 {0.18f, 0.7f},
                                                                 {0.3f, 0.46f},
                                                                 {0.16f, 0.6f},
                                                                 {0.24f, 0.4f},
                                                                 {0.2f, 0.76f},
                                                                 {0.28f, 0.46f},
                                                                 {0.2f, 0.56f}},
                                                                0.06f)),
                   Rgb(70, 66, 60)));
  return l;
}

std::vector<SpriteAtlas::Layer> Works() {
  auto l = Sky(Rgb(24, 30, 32), Rgb(52, 60, 60), -0.6f, 0.8f);
  std::vector<Sdf> plant;
  for (int i = 0; i < 5; ++i) {
    float x = -1.5f + 0.75f * static_cast<float>(i);
    plant.push_back(Box({x, 0.05f}, {0.06f, 0.5f}));                  // chimney
    plant.push_back(Box({x + 0.25f, -0.25f}, {0.22f, 0.2f}, 0.02f));  // shed
  }
  plant.push_back(Box({0, 0.62f}, {kHalfWidth + 0.1f, 0.02f}));  // gantry
  for (int i = 0; i < 12; ++i) {
    float x = -1.7f + 0.3f * static_cast<float>(i);
    // Each pair of struts rises and falls across 0.3, the loop's step, so the pairs join into one
    // zigzag between the beams at 0.62 and 0.72.
    plant.push_back(Segment({x, 0.62f}, {x + 0.15f, 0.72f}, 0.012f));
    plant.push_back(Segment({x + 0.15f, 0.72f}, {x + 0.3f, 0.62f}, 0.012f));
  }
  plant.push_back(Box({0, 0.72f}, {kHalfWidth + 0.1f, 0.015f}));
  plant.push_back(Box({0, -0.75f}, {kHalfWidth + 0.1f, 0.32f}));
  l.push_back(Fill(Union(std::move(plant)), Rgb(36, 43, 44)));
  // Warning stripes along the foot of the wall.
  std::vector<Sdf> stripes;
  for (int i = 0; i < 30; ++i) {
    float x = -1.8f + 0.12f * static_cast<float>(i);
    // Slanted bars 0.05 wide, one every 0.12. Their tops at -0.43 match the top of the slab pushed
    // last into the plant, so both heights belong together.
    stripes.push_back(Polygon({{x, -0.47f}, {x + 0.05f, -0.47f}, {x + 0.1f, -0.43f}, {x + 0.05f, -0.43f}}));
  }
  l.push_back(Fill(Union(std::move(stripes)), Rgb(70, 64, 40)));
  return l;
}

std::vector<SpriteAtlas::Layer> Frost() {
  auto l = Sky(Rgb(28, 40, 58), Rgb(66, 88, 112), -0.5f, 0.9f);
  auto peaks = [](std::vector<Vec2> tips, float base) {
    std::vector<Sdf> parts;
    // Each peak has a base 1 unit wide whatever its height, so higher tips make steeper sides.
    for (Vec2 t : tips) parts.push_back(Polygon({{t.x - 0.5f, base}, {t.x + 0.5f, base}, t}));
    parts.push_back(Box({0, base - 0.4f}, {kHalfWidth + 0.1f, 0.4f}));
    return Union(std::move(parts));
  };
  Sdf far = peaks({{-1.5f, 0.35f}, {-0.8f, 0.55f}, {-0.1f, 0.3f}, {0.6f, 0.5f}, {1.3f, 0.38f}, {1.9f, 0.45f}}, -0.35f);
  l.push_back(Fill(far, Rgb(54, 72, 94)));
  // Cuts the same ridge at y = 0.22 and repaints one part lighter. Reusing the far shape keeps
  // that colour inside the peaks' outline.
  l.push_back(Fill(Intersect(far, HalfPlane({0, 1}, 0.22f)), Rgb(86, 104, 126)));
  l.push_back(Fill(peaks({{-1.1f, 0.05f}, {-0.3f, 0.12f}, {0.35f, -0.02f}, {1.05f, 0.1f}, {1.7f, 0.0f}}, -0.5f),
                   Rgb(46, 62, 82)));
  return l;
}

std::vector<SpriteAtlas::Layer> Dunes() {
  auto l = Sky(Rgb(44, 28, 40), Rgb(88, 56, 50), -0.45f, 0.9f);
  l.push_back(Glow({0.35f, -0.1f}, 0.8f, Rgb(120, 72, 52)));
  // The disc reaches down to -0.25 and the dunes pushed next rise to about -0.16 there, so its
  // foot is hidden behind them.
  l.push_back(Fill(Circle({0.35f, -0.05f}, 0.2f), Rgb(124, 78, 58)));
  l.push_back(Fill(Hills({-0.1f, -0.02f, -0.14f, 0.0f, -0.12f}, 1.4f), Rgb(66, 40, 40)));
  l.push_back(Fill(Hills({-0.3f, -0.22f, -0.34f, -0.2f, -0.32f, -0.26f}, 1.6f), Rgb(54, 33, 34)));
  return l;
}

std::vector<SpriteAtlas::Layer> StarSky() {
  auto l = Sky(Rgb(14, 12, 28), Rgb(44, 38, 72), -0.8f, 0.9f);
  std::vector<Sdf> stars;
  for (int i = 0; i < 70; ++i) {
    // 37 shares no factor with 70, so no two stars have the same x. Star 1 lands at (0.1, 0.275);
    // the radii cycle through 0.006, 0.01 and 0.014.
    float x = -1.75f + 3.5f * static_cast<float>((i * 37) % 70) / 70.0f;
    float y = -0.3f + 1.25f * static_cast<float>((i * 23) % 50) / 50.0f;
    stars.push_back(Circle({x, y}, 0.006f + 0.004f * static_cast<float>(i % 3)));
  }
  l.push_back(Fill(Union(std::move(stars)), Rgb(92, 88, 130)));
  // Far rocks floating in the haze.
  std::vector<Sdf> rocks;
  const Vec2 at[] = {{-1.3f, 0.25f}, {-0.45f, 0.5f}, {0.55f, 0.32f}, {1.25f, 0.55f}, {0.05f, -0.1f}};
  for (Vec2 c : at) {
    rocks.push_back(Box({c.x, c.y}, {0.16f, 0.025f}, 0.01f));
    rocks.push_back(Polygon({{c.x - 0.15f, c.y - 0.02f}, {c.x + 0.15f, c.y - 0.02f}, {c.x + 0.02f, c.y - 0.16f}}));
  }
  l.push_back(Fill(Union(std::move(rocks)), Rgb(40, 34, 62)));
  // Pushed last, so the haze tints the rocks as well: at the lowest slab, about 0.9 away out of
  // 1.2, its strength is near 0.06.
  l.push_back(Glow({0, -1.0f}, 1.2f, Rgb(60, 48, 96)));
  return l;
}

std::vector<SpriteAtlas::Layer> Canyon() {
  auto l = Sky(Rgb(40, 28, 30), Rgb(76, 52, 44), -0.5f, 0.9f);
  l.push_back(
      Fill(Skyline(-1.6f, -0.25f, {{0.5f, 0.3f}, {0.3f, 0.18f}, {0.7f, 0.36f}, {0.4f, 0.22f}, {0.6f, 0.32f}}, 0.2f),
           Rgb(62, 42, 38)));
  l.push_back(Fill(Polygon({{-1.9f, 1.1f},
                            {-1.1f, 1.1f},
                            {-1.15f, 0.4f},
                            {-1.0f, 0.1f},
                            {-1.12f, -0.3f},
                            {-1.0f, -0.6f},
                            {-1.9f, -1.1f}}),
                   Rgb(50, 34, 32)));
  // Close to a mirror of the left wall but with its own bends. Both inner edges stay between 1.0
  // and 1.18 from the middle, inside the part the game shows, so the walls frame the view.
  l.push_back(Fill(
      Polygon(
          {{1.9f, 1.1f}, {1.1f, 1.1f}, {1.18f, 0.5f}, {1.02f, 0.15f}, {1.14f, -0.25f}, {1.0f, -0.6f}, {1.9f, -1.1f}}),
      Rgb(50, 34, 32)));
  return l;
}

struct Background {
  const char* name;
  std::vector<SpriteAtlas::Layer> (*paint)();
};

// In backgroundID order.
const Background kBackgrounds[] = {
    {"bg_dusk", Dusk},   {"bg_forest", Forest}, {"bg_cavern", Cavern}, {"bg_hall", Hall},     {"bg_city", City},
    {"bg_works", Works}, {"bg_frost", Frost},   {"bg_dunes", Dunes},   {"bg_stars", StarSky}, {"bg_canyon", Canyon},
};

void AddBackgrounds(SpriteAtlas& a) {
  // The painters run here, one after the other, not at registration, which only hands this
  // function over.
  for (const Background& b : kBackgrounds) a.Add(b.name, kSize, b.paint());
}

}  // namespace

void RegisterArenaBackgrounds() { SpriteAtlas::AddToDefault("arena backgrounds", AddBackgrounds); }

const std::vector<std::string>& ArenaBackgroundSprites() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // Positions match the table: index 2 is bg_cavern.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Background& b : kBackgrounds) n.emplace_back(b.name);
    return n;
  }();
  return names;
}
