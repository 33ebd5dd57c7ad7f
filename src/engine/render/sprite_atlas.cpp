/*
 * Packs sprites described as layers of shapes into one RGBA image and paints them on demand. Add
 * and AddAlias only queue; Build fixes every position and moves the shapes into a shared Raster
 * without painting. The pixels come later, from the first rgba call or a worker begun by
 * StartPainting, and the Raster's once flag lets just one of them paint. PaintSpriteInto bypasses
 * that image and draws a single sprite into the caller's. The default atlas is rebuilt from the
 * engine's sprites and the registered sets.
 */
#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <utility>

#include "engine/render/shapes.h"

namespace engine {

namespace {

using namespace shapes;

const Color kWhite = Color::White();
// Threads that share the rasterising; the machine may have fewer.
constexpr unsigned kMaxRasterThreads = 8;
// Clear pixels around each sprite, so filtering never bleeds.
constexpr int kPad = 2;

// The engine's own sprites: plain shapes, panels and buttons, and the icons of any program's menus.
void AddEngineSprites(SpriteAtlas& a) {
  const Vec2 icon{64, 64};
  // The box reaches 2 units while the sprite ends at 1, so its smoothed edge falls outside and
  // every pixel of the sprite is solid white.
  a.Add("white", {4, 4}, {Fill(Box({0, 0}, {2, 2}), kWhite)});
  a.Add("square", {32, 32}, {Fill(Box({0, 0}, {2, 2}), kWhite)});
  a.Add("circle", icon, {Fill(Circle({0, 0}, 0.96f), kWhite)});
  a.Add("ring", icon, {Fill(Ring({0, 0}, 0.8f, 0.14f), kWhite)});
  a.Add("particle", {32, 32}, {Soft(kWhite)});
  a.Add("triangle", icon, {Fill(Polygon({{-0.9f, -0.75f}, {0.9f, -0.75f}, {0, 0.85f}}, 0.04f), kWhite)});
  a.Add("polygon", icon, {Fill(Polygon(RegularPolygon(6, 0.92f)), kWhite)});
  a.Add("star", icon, {Fill(Polygon(StarPoints(5, 0.95f, 0.42f), 0.03f), kWhite)});
  a.Add("heart", icon, {Fill(Heart(1.6f), kWhite)});

  // Panels and buttons are nine-sliced: the corners keep their shape at any size.
  a.Add("panel", icon, {Fill(Box({0, 0}, {0.97f, 0.97f}, 0.5f), kWhite)}, 20);
  // The grey box spans y -0.97 to 0.89 and the white one over it -0.81 to 0.97, so grey shows as a
  // lip 0.16 high along the bottom.
  a.Add(
      "button", icon,
      {Fill(Box({0, -0.04f}, {0.97f, 0.93f}, 0.5f), Gray(0.62f)), Fill(Box({0, 0.08f}, {0.97f, 0.89f}, 0.5f), kWhite)},
      22);

  a.Add("arrow", icon,
        {Fill(Union({Segment({0, -0.8f}, {0, 0.1f}, 0.15f),
                     Polygon({{-0.62f, 0.08f}, {0.62f, 0.08f}, {0, 0.88f}}, 0.03f)}),
              kWhite)});
  a.Add("joystick_base", {256, 256},
        {Fill(Circle({0, 0}, 0.96f), Gray(1, 0.22f)), Fill(Ring({0, 0}, 0.93f, 0.03f), Gray(1, 0.8f))});
  a.Add("joystick_knob", {128, 128},
        {Fill(Circle({0, 0}, 0.96f), Gray(0.85f)), Fill(Circle({0, 0.06f}, 0.82f), kWhite)});
  a.Add("pause", icon,
        {Fill(Union({Box({-0.36f, 0}, {0.19f, 0.75f}, 0.06f), Box({0.36f, 0}, {0.19f, 0.75f}, 0.06f)}), kWhite)});
  a.Add("play", icon, {Fill(Polygon({{-0.55f, 0.75f}, {-0.55f, -0.75f}, {0.8f, 0}}, 0.05f), kWhite)});
  a.Add("home", icon,
        {Fill(Minus(Union({Polygon({{-0.92f, 0.05f}, {0.92f, 0.05f}, {0, 0.88f}}, 0.03f),
                           Box({0, -0.42f}, {0.62f, 0.48f})}),
                    Box({0, -0.6f}, {0.17f, 0.32f})),
              kWhite)});
  // The polygon cuts a wedge out of the ring's upper right, and the triangle sits at the lower end
  // of that gap as a downward arrowhead.
  a.Add("retry", icon,
        {Fill(Union({Minus(Ring({0, 0}, 0.62f, 0.13f), Polygon({{0, 0}, {0.15f, 1.2f}, {1.2f, 1.2f}, {1.2f, 0.25f}})),
                     Polygon({{0.32f, 0.12f}, {0.98f, 0.12f}, {0.65f, -0.32f}})}),
              kWhite)});
  {
    std::vector<Sdf> teeth{Circle({0, 0}, 0.64f)};
    // Each tooth starts at radius 0.6, inside the 0.64 disc, so the union leaves no gap between
    // them.
    for (int i = 0; i < 8; ++i) teeth.push_back(Rotated(Box({0, 0.78f}, {0.14f, 0.18f}, 0.04f), 45.0f * i));
    a.Add("gear", icon, {Fill(Minus(Union(std::move(teeth)), Circle({0, 0}, 0.26f)), kWhite)});
  }
  auto speaker = Union(
      {Box({-0.58f, 0}, {0.2f, 0.26f}), Polygon({{-0.45f, 0.26f}, {0.02f, 0.7f}, {0.02f, -0.7f}, {-0.45f, -0.26f}})});
  // Negative to the right, where |y| is below 1.1 * (x - 0.1). Intersecting with it keeps only the
  // parts of the rings that face away from the speaker.
  auto cone = [](Vec2 p) { return std::fabs(p.y) - (p.x - 0.1f) * 1.1f; };
  a.Add("sound_on", icon,
        {Fill(Union({speaker, Intersect(Union({Ring({0, 0}, 0.42f, 0.07f), Ring({0, 0}, 0.72f, 0.07f)}), cone)}),
              kWhite)});
  a.Add("sound_off", icon,
        {Fill(Union({speaker, Segment({0.32f, 0.34f}, {0.86f, -0.34f}, 0.08f),
                     Segment({0.32f, -0.34f}, {0.86f, 0.34f}, 0.08f)}),
              kWhite)});
  a.Add("music", icon,
        {Fill(Union({Circle({-0.47f, -0.58f}, 0.24f), Circle({0.5f, -0.42f}, 0.24f),
                     Segment({-0.29f, -0.58f}, {-0.29f, 0.62f}, 0.06f), Segment({0.68f, -0.42f}, {0.68f, 0.78f}, 0.06f),
                     Polygon({{-0.35f, 0.5f}, {0.74f, 0.66f}, {0.74f, 0.92f}, {-0.35f, 0.76f}})}),
              kWhite)});
  // The ring is kept only above y = 0.25. The two segments, as thick as the ring, carry its ends
  // down into the body, whose top is at 0.2.
  a.Add("lock", icon,
        {Fill(Minus(Union({Box({0, -0.32f}, {0.66f, 0.52f}, 0.1f),
                           Intersect(Ring({0, 0.3f}, 0.4f, 0.1f), HalfPlane({0, 1}, 0.25f)),
                           Segment({-0.4f, 0.3f}, {-0.4f, 0.1f}, 0.1f), Segment({0.4f, 0.3f}, {0.4f, 0.1f}, 0.1f)}),
                    Union({Circle({0, -0.22f}, 0.12f), Box({0, -0.45f}, {0.05f, 0.16f})})),
              kWhite)});
  a.Add(
      "close", icon,
      {Fill(Union({Segment({-0.62f, -0.62f}, {0.62f, 0.62f}, 0.14f), Segment({-0.62f, 0.62f}, {0.62f, -0.62f}, 0.14f)}),
            kWhite)});
  a.Add("check", icon,
        {Fill(Union({Segment({-0.62f, 0}, {-0.18f, -0.48f}, 0.14f), Segment({-0.18f, -0.48f}, {0.68f, 0.56f}, 0.14f)}),
              kWhite)});

  a.AddAlias("settings", "gear");
  a.AddAlias("glow", "particle");
}

// Keeps the registered sets as well as the atlas, because each rebuild starts from an empty atlas
// and has to run all of them again.
struct DefaultSets {
  std::vector<std::pair<std::string, std::function<void(SpriteAtlas&)>>> sets;
  SpriteAtlas atlas;
  bool built = false;

  void Rebuild() {
    // Stops and waits for a worker still painting the old image before the atlas is replaced.
    atlas.Abandon();
    atlas = SpriteAtlas();
    AddEngineSprites(atlas);
    // Sets run after the engine's sprites, so a set that reuses an engine name takes it over.
    for (auto& [name, add] : sets) add(atlas);
    atlas.Build();
    built = true;
  }
};

DefaultSets& Defaults() {
  static DefaultSets d;
  return d;
}

}  // namespace

const SpriteAtlas& SpriteAtlas::Default() {
  DefaultSets& d = Defaults();
  if (!d.built) d.Rebuild();
  return d.atlas;
}

// The set's name is its identity: a second call with the same name is ignored, even with another
// function. If the default atlas exists already it is rebuilt at once, so pointers obtained
// earlier from Find must not be kept across this call.
void SpriteAtlas::AddToDefault(std::string set, std::function<void(SpriteAtlas&)> add) {
  DefaultSets& d = Defaults();
  for (auto& [name, existing] : d.sets)
    if (name == set) return;
  d.sets.emplace_back(std::move(set), std::move(add));
  if (d.built) d.Rebuild();
}

void SpriteAtlas::Add(std::string name, Vec2 pixelSize, std::vector<Layer> layers, float border) {
  pending_.push_back({std::move(name), pixelSize, border, std::move(layers)});
}

void SpriteAtlas::AddAlias(std::string alias, std::string_view target) {
  aliases_.emplace_back(std::move(alias), std::string(target));
}

void SpriteAtlas::Build() {
  // Shelf packing, tallest first, each in its frame of clear pixels.
  constexpr int kWidth = 1024;
  std::vector<size_t> order(pending_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The stable sort keeps sprites of equal height in the order they were added, so the same input
  // gives the same layout.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return pending_[a].pixelSize.y > pending_[b].pixelSize.y; });
  int x = 0, y = 0, shelf = 0;
  std::vector<SpriteInfo> placed(pending_.size());
  for (size_t i : order) {
    int w = static_cast<int>(std::ceil(pending_[i].pixelSize.x * kRasterScale));
    int h = static_cast<int>(std::ceil(pending_[i].pixelSize.y * kRasterScale));
    // Starts a new shelf when the padded frame would not fit. Sprites 128 wide take 132 each:
    // seven end at 924, and the eighth would reach 1056, past 1024.
    if (x + w + 2 * kPad > kWidth) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    placed[i] = {x + kPad, y + kPad, w, h, pending_[i].pixelSize, pending_[i].border};
    x += w + 2 * kPad;
    shelf = std::max(shelf, h + 2 * kPad);
  }
  width_ = kWidth;
  // The height grows to the next power of two: 600 used rows give 1024.
  height_ = 1;
  while (height_ < y + shelf) height_ *= 2;
  // When a name was added twice, the later sprite wins the lookup, though both keep their regions.
  for (size_t i = 0; i < pending_.size(); ++i) sprites_[pending_[i].name] = placed[i];
  // Runs after the sprites are entered, since an alias copies its target's entry. An alias may
  // name an earlier alias; one with an unknown target is dropped without notice.
  for (auto& [alias, target] : aliases_)
    if (auto it = sprites_.find(target); it != sprites_.end()) sprites_[alias] = it->second;
  Abandon();  // the pixels of what was built before are not wanted now
  raster_ = std::make_shared<Raster>();
  raster_->width = width_;
  raster_->height = height_;
  raster_->sprites = std::move(pending_);
  raster_->placed = std::move(placed);
  pending_.clear();
  // The counter is shared by all atlases, so a generation number is not repeated between two of
  // them and a cache can compare it to notice a new image.
  static uint64_t builds = 0;
  generation_ = ++builds;
}

// Empty before Build. Otherwise the first call may block for the whole painting, and the reference
// holds only until the next Build or ReleasePixels.
const std::vector<uint8_t>& SpriteAtlas::rgba() const {
  static const std::vector<uint8_t> kNone;
  if (!raster_) return kNone;
  // Waits for a worker that is painting it already.
  std::call_once(raster_->painted, [&] { Paint(*raster_); });
  return raster_->rgba;
}

void SpriteAtlas::StartPainting() const {
  if (!raster_ || painting_.valid()) return;
  // The worker holds its own reference, so the Raster stays alive even if this atlas lets go of
  // it.
  std::shared_ptr<Raster> r = raster_;
  // The future must be stored: one from std::async waits in its destructor, so dropping it here
  // would make the call block.
  painting_ = std::async(std::launch::async, [r] { std::call_once(r->painted, [&] { Paint(*r); }); });
}

void SpriteAtlas::PaintDefaultSoon() { Default().StartPainting(); }

SpriteAtlas::~SpriteAtlas() { Abandon(); }

// The flag is set before the wait, so a running Paint stops at its next band instead of finishing.
// The image may then be incomplete, so this is only for pixels no longer wanted.
void SpriteAtlas::Abandon() {
  if (raster_) raster_->abandoned = true;
  if (painting_.valid()) painting_.wait();
}

void SpriteAtlas::Paint(Raster& r) {
  const int width = r.width;
  r.rgba.assign(static_cast<size_t>(width) * r.height * 4, 0);
  // Painting is most of a drawn run's start-up (the arena pictures above all). The sprites' regions
  // do not overlap and each pixel depends on its shape alone, so bands of rows are shared among a few
  // threads, joined before anything reads the image: the result is the same as on one thread.
  struct Band {
    size_t sprite;
    int y0, y1;
  };
  constexpr int kBandRows = 24;
  std::vector<Band> bands;
  // Bands cover the padding too. A sprite 128 high has 132 rows: five bands of 24 and one of 12.
  for (size_t i = 0; i < r.sprites.size(); ++i)
    for (int y0 = r.placed[i].y - kPad; y0 < r.placed[i].y + r.placed[i].h + kPad; y0 += kBandRows)
      bands.push_back({i, y0, std::min(y0 + kBandRows, r.placed[i].y + r.placed[i].h + kPad)});
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The atomic counter hands each band to one thread, and a slow band does not hold up the
    // others.
    for (size_t b = next++; b < bands.size() && !r.abandoned; b = next++)
      RasterRows(r.rgba.data(), width, r.sprites[bands[b].sprite], r.placed[bands[b].sprite], bands[b].y0, bands[b].y1,
                 kPad);
  };
  // One fewer than the thread limit, as the calling thread works too. An unknown core count is
  // reported as 0 and becomes 1, giving no helpers.
  const unsigned helpers = std::min(std::max(std::thread::hardware_concurrency(), 1u), kMaxRasterThreads) - 1;
  std::vector<std::thread> pool;
  pool.reserve(helpers);
  for (unsigned t = 0; t < helpers && bands.size() > 1; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
}

// Draws one sprite and its padding into an image laid out like the whole atlas, four bytes a
// pixel. It is found by position, which no two packed sprites share, so an alias leads to its
// target's shapes. The atlas's own pixels are neither needed nor changed.
void SpriteAtlas::PaintSpriteInto(const SpriteInfo& sprite, uint8_t* image) const {
  if (!raster_) return;
  const Raster& r = *raster_;
  size_t i = 0;
  while (i < r.placed.size() && (r.placed[i].x != sprite.x || r.placed[i].y != sprite.y)) ++i;
  if (i == r.placed.size() || i >= r.sprites.size()) return;
  const SpriteInfo& s = r.placed[i];
  // An arena picture is a few hundred thousand pixels: its bands of rows are shared among threads.
  constexpr int kBandRows = 24;
  const int y0 = s.y - kPad, y1 = s.y + s.h + kPad;
  const int bands = (y1 - y0 + kBandRows - 1) / kBandRows;
  std::atomic<int> next{0};
  auto work = [&] {
    for (int b = next++; b < bands; b = next++)
      RasterRows(image, r.width, r.sprites[i], s, y0 + b * kBandRows, std::min(y1, y0 + (b + 1) * kBandRows), kPad);
  };
  const unsigned cores = std::min(std::max(std::thread::hardware_concurrency(), 1u), kMaxRasterThreads);
  // 132 rows make 6 bands, so want is 1 and the caller paints alone; 40 bands want 10 threads,
  // capped by the cores and the limit of 8.
  const auto want = static_cast<unsigned>(bands / 4);  // a thread for every four bands at most
  const unsigned helpers = want > 0 ? std::min(cores, want) - 1 : 0;
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < helpers; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
}

void SpriteAtlas::ReleasePixels() const {
  // The wait comes first because a worker reads the shapes that are moved out below. Clearing the
  // future then lets StartPainting launch a new one.
  if (painting_.valid()) painting_.wait();
  painting_ = {};
  if (!raster_ || raster_->rgba.empty()) return;
  // The shapes are kept: a fresh raster paints them again on the next read.
  auto fresh = std::make_shared<Raster>();
  // A once flag cannot be reset, so repainting needs a new Raster. The generation stays the same
  // because the layout and shapes do.
  fresh->width = raster_->width;
  fresh->height = raster_->height;
  fresh->sprites = std::move(raster_->sprites);
  fresh->placed = std::move(raster_->placed);
  raster_ = std::move(fresh);
}

void SpriteAtlas::RasterRows(uint8_t* rgba, int width, const Pending& p, const SpriteInfo& s, int y0, int y1, int pad) {
  // The shorter side spans two units: for 128 pixels, unit is 64 and one pixel is 1/64.
  float unit = std::min(s.w, s.h) * 0.5f;  // atlas pixels per sprite unit
  float pixel = 1.0f / unit;
  Color first = p.layers.empty() ? Color::Clear() : p.layers[0].color;
  for (int py = y0; py < y1; ++py) {
    for (int px = s.x - pad; px < s.x + s.w + pad; ++px) {
      // Clear pixels carry the first layer's colour, so filtering at the edges does not darken.
      float r = first.r, g = first.g, b = first.b, al = 0;
      bool inside = px >= s.x && px < s.x + s.w && py >= s.y && py < s.y + s.h;
      if (inside) {
        // Samples at the pixel's centre and flips y, as rows run down but shapes have y up. In a
        // 128-pixel square the top left pixel maps to about (-0.992, 0.992).
        Vec2 q{(px + 0.5f - s.x - s.w * 0.5f) / unit, (s.y + s.h * 0.5f - py - 0.5f) / unit};
        for (const Layer& l : p.layers) {
          float sa = Clamp01(l.coverage(q, pixel)) * l.color.a;
          // Besides saving work, this keeps oa above zero for the divisions below.
          if (sa <= 0) continue;
          // Lays the layer over what is there, with colours not multiplied by alpha. Alpha 0.8
          // over 0.22 gives 0.8 + 0.22 * 0.2 = 0.844.
          float oa = sa + al * (1 - sa);
          r = (l.color.r * sa + r * al * (1 - sa)) / oa;
          g = (l.color.g * sa + g * al * (1 - sa)) / oa;
          b = (l.color.b * sa + b * al * (1 - sa)) / oa;
          al = oa;
        }
      }
      uint8_t* d = &rgba[(static_cast<size_t>(py) * width + px) * 4];
      d[0] = static_cast<uint8_t>(std::lround(Clamp01(r) * 255));
      d[1] = static_cast<uint8_t>(std::lround(Clamp01(g) * 255));
      d[2] = static_cast<uint8_t>(std::lround(Clamp01(b) * 255));
      d[3] = static_cast<uint8_t>(std::lround(Clamp01(al) * 255));
    }
  }
}

const SpriteInfo* SpriteAtlas::Find(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteAtlas::names() const {
  std::vector<std::string> out;
  for (auto& [n, s] : sprites_) out.push_back(n);
  // Sorted so the result does not depend on the map's order; aliases are listed too.
  std::sort(out.begin(), out.end());
  return out;
}

Color SpriteAtlas::Sample(std::string_view name, float u, float v) const {
  const SpriteInfo* s = Find(name);
  if (!s) return Color::Clear();
  // u and v run from 0 to 1 from the top left. The clamp brings u = 1, which would land one pixel
  // past the sprite, back to the last column.
  int px = s->x + std::clamp(static_cast<int>(u * s->w), 0, s->w - 1);
  int py = s->y + std::clamp(static_cast<int>(v * s->h), 0, s->h - 1);
  // Reading even one pixel paints the whole atlas if that has not happened yet.
  const uint8_t* d = &rgba()[(static_cast<size_t>(py) * width_ + px) * 4];
  return Color::FromBytes(d[0], d[1], d[2], d[3]);
}

}  // namespace engine
