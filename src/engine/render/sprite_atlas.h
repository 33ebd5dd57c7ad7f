#pragma once
// The sprites of the program: vector shapes (engine/render/shapes.h) drawn into one RGBA image when
// its pixels are first read. Places and sizes are known at once; a run that draws nothing never pays
// for the painting. There are no image files to ship; a sprite is found by name. Sprites are rasterised at
// twice their logical pixel size so they stay sharp on high-density screens. Glyph-like icons are
// white, to be tinted; pictures of things carry their own colours. The engine's default atlas holds
// its own plain shapes, panels and menu icons; a program adds the sprites of its world to it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct SpriteInfo {
  int x = 0, y = 0, w = 0, h = 0;  // region in the atlas image
  Vec2 pixelSize;                  // logical size, for "sized to its pixels"
  float border = 0;                // nine-slice border in logical pixels; 0: stretched as a whole
};

class SpriteAtlas {
 public:
  // A shape's coverage (0..1) at p, in the sprite's own units: origin in the middle, y up, 1 = half the
  // sprite's shorter side. `pixel` is the size of one atlas pixel in those units.
  using Coverage = std::function<float(Vec2 p, float pixel)>;
  struct Layer {
    Coverage coverage;
    Color color;
  };

  // The program's sprites: the engine's own, then every set added by AddToDefault, in that order.
  static const SpriteAtlas& Default();
  // Adds a set of sprites to the default atlas; a set name already added is ignored. Best done before
  // the first drawing: a set added later rebuilds the atlas at once (see generation()).
  static void AddToDefault(std::string set, std::function<void(SpriteAtlas&)> add);

  SpriteAtlas() = default;
  // An atlas going away stops a painting still under way rather than wait for all of it.
  ~SpriteAtlas();
  SpriteAtlas(SpriteAtlas&&) = default;
  SpriteAtlas& operator=(SpriteAtlas&&) = default;
  // Stops an early painting of pixels nobody will read (before the atlas is replaced or destroyed).
  void Abandon();
  // Layers are painted in order, each over the ones before.
  void Add(std::string name, Vec2 pixelSize, std::vector<Layer> layers, float border = 0);
  void AddAlias(std::string alias, std::string_view target);
  // Packs everything added, called once before use; the pixels are painted on the first rgba() or
  // Sample().
  void Build();
  // Starts painting on a worker now, for a program that knows it will draw: the first rgba() then
  // waits only for what is left. The pixels are the same either way.
  void StartPainting() const;
  // The default atlas's StartPainting, once every set it will hold has been added.
  static void PaintDefaultSoon();
  // Lets go of the painted image, for a reader that has copied it (a software renderer's texture,
  // which it then draws and reads from): one copy of the pixels is held, not two. The next rgba() or
  // Sample() paints it again, the same. References from rgba() are void after this.
  void ReleasePixels() const;
  // Paints one sprite's region, its frame of clear pixels included, into `image`, laid out as rgba()
  // is (width × height, four bytes a pixel) and clear where nothing is painted yet: the pixels rgba()
  // holds there. For a reader that keeps the image itself and paints each sprite when it first draws
  // it, so a run paints only what it shows, when it shows it.
  void PaintSpriteInto(const SpriteInfo& sprite, uint8_t* image) const;

  const SpriteInfo* Find(std::string_view name) const;
  std::vector<std::string> names() const;  // sorted, aliases included
  int width() const { return width_; }
  int height() const { return height_; }
  float rasterScale() const { return kRasterScale; }
  const std::vector<uint8_t>& rgba() const;  // straight alpha, row by row
  // The colour at (u, v) in 0..1 over the sprite (v down), nearest pixel; clear when unknown.
  Color Sample(std::string_view name, float u, float v) const;

  static constexpr float kRasterScale = 2;
  // Changes with every Build(): a drawing back end uploads the image again when it changed.
  uint64_t generation() const { return generation_; }

 private:
  struct Pending {
    std::string name;
    Vec2 pixelSize;
    float border;
    std::vector<Layer> layers;
  };
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // What Build() placed, kept until the pixels are painted: once, by whichever reader comes first.
  struct Raster {
    std::once_flag painted;
    std::atomic<bool> abandoned{false};
    int width = 0, height = 0;
    std::vector<Pending> sprites;
    std::vector<SpriteInfo> placed;
    std::vector<uint8_t> rgba;
  };
  static void Paint(Raster& r);
  // Rows y0..y1 of one sprite's region (its padding of `pad` clear pixels included) into `rgba`.
  static void RasterRows(uint8_t* rgba, int width, const Pending& p, const SpriteInfo& s, int y0, int y1, int pad);
  std::vector<Pending> pending_;
  std::unordered_map<std::string, SpriteInfo, StringHash, std::equal_to<>> sprites_;
  std::vector<std::pair<std::string, std::string>> aliases_;
  // Shared with a worker that paints it early (StartPainting); the future waits for that worker.
  mutable std::shared_ptr<Raster> raster_;
  mutable std::future<void> painting_;
  int width_ = 0, height_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace engine
