#pragma once
// The canvas over an SDL renderer: the window's and the off-screen one's. Everything is drawn as
// triangles (SDL_RenderGeometry) through one transform from canvas to output pixels, so letterboxing
// and high-density screens are handled here and nowhere else. Text runs are rasterised once at the
// output's pixel density and kept as textures while they are in use.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/text_layout.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Color;

namespace engine {

class SpriteAtlas;
struct SpriteInfo;

// Where the canvas lands on the output: offset and scale in output pixels.
struct CanvasPlacement {
  float x = 0, y = 0;
  float scale = 1;
  int outputW = 0, outputH = 0;
};

// The canvas's place in an output of outputW × outputH pixels: as large as fits, centred, with bars
// where the shapes differ.
CanvasPlacement FitCanvas(int outputW, int outputH, Vec2 canvas = {1920, 1080});

class SdlCanvas : public Canvas {
 public:
  // The renderer stays the caller's.
  SdlCanvas(SDL_Renderer* renderer, Vec2 canvasSize = {1920, 1080});
  ~SdlCanvas() override;
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  void SetPlacement(const CanvasPlacement& p) { placement_ = p; }
  // Off: every sprite goes through SDL's own copy, as the reference the quicker ways must match.
  void SetQuickCopies(bool on) { quickCopies_ = on; }
  const CanvasPlacement& placement() const { return placement_; }
  SDL_Renderer* renderer() const { return renderer_; }

  // Draw2D
  Vec2 canvasSize() const override { return canvasSize_; }
  void FillRect(const Rect& r, const Color& c) override;
  void DrawSprite(std::string_view sprite, const Rect& r, const Color& tint, float rotationDegrees = 0,
                  Vec2 pivot = {0.5f, 0.5f}, float fillAmount = 1, FillMethod fill = FillMethod::Horizontal) override;
  Vec2 SpritePixelSize(std::string_view sprite) const override;
  void DrawText(std::string_view text, const Rect& r, const TextStyle& style) override;
  Vec2 MeasureText(std::string_view text, const TextStyle& style, float maxWidth) const override;
  void PushClip(const Rect& r) override;
  void PopClip() override;

  // Canvas
  void BeginFrame(const Color& background) override;
  void EndFrame() override {}
  void DrawTriangles(std::span<const Vertex2D> vertices, std::span<const int> indices,
                     std::string_view sprite = {}) override;
  bool SaveScreenshot(const std::string& path) override;
  float pixelScale() const override { return placement_.scale; }
  TextStats textStats() const override;

 protected:
  // Ages the text caches; called once a frame.
  void TrimCaches();
  // Before the renderer goes.
  void ReleaseTextures();
  // The surface a software renderer draws into: scaled copies that reach past it are then made here
  // for the part that shows only.
  void SetTargetSurface(SDL_Surface* s) { target_ = s; }

 private:
  struct CachedLayout {
    TextLayout layout;
    int64_t lastUsed = 0;
  };
  struct CachedRun {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    int64_t lastUsed = 0;
  };
  const TextLayout& Layout(std::string_view text, const TextStyle& style, float maxWidth) const;
  CachedRun* Run(const TextSegment& seg, bool cjk, int pixelHeight);
  SDL_Texture* AtlasTexture();
  // The atlas texture and everything made from its pixels.
  void DropAtlas();
  // The atlas's pixels (RGBA, rows atlas-width apart) as this canvas reads them: on the software
  // renderer its texture's own, the atlas's then let go.
  const uint8_t* AtlasPixels();
  // Paints the sprite into the software renderer's texture the first time it is drawn.
  void EnsurePainted(const SpriteInfo& info);
  void Submit(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx, SDL_Texture* tex);
  bool DrawQuadAsRect(std::span<const Vertex2D> v, std::span<const int> idx, const SpriteInfo* info, SDL_Texture* tex);
  void ApplyClip();
  // The software renderer's scaled copy of a sprite, drawn the cheaper way with the same pixels: a
  // fill for a plain white sprite, the part in view for one that reaches past the output. False when
  // SDL's own copy is to draw it.
  bool SoftCopy(const SDL_Rect& src, const SDL_FRect& dst, const SDL_Color& tint);
  bool PlainWhite(const SDL_Rect& src);
  struct ScaledPart;
  ScaledPart* Part(const SDL_Rect& src, int dstW, int dstH, const SDL_Rect& part, const SDL_Color& tint);
  bool ScaledInside(const SDL_Rect& src, const SDL_Rect& dst, const SDL_Color& tint);
  void DropScaledSprites(bool all);
  // SDL's tinted, blended blit of part of `from` (RGBA32) onto the output at `at`, inside it.
  void Blit(SDL_Surface* from, const SDL_Rect& part, const SDL_Rect& at, const SDL_Color& tint);
  Vec2 ToOutput(Vec2 p) const { return {placement_.x + p.x * placement_.scale, placement_.y + p.y * placement_.scale}; }

  SDL_Renderer* renderer_;
  Vec2 canvasSize_;
  CanvasPlacement placement_;
  const SpriteAtlas& atlas_;
  SDL_Texture* atlasTexture_ = nullptr;
  uint64_t atlasGeneration_ = 0;  // of the atlas image in atlasTexture_
  bool atlasFailed_ = false;
  uint8_t* atlasPixels_ = nullptr;  // in atlasTexture_, on the software renderer
  // On the software renderer each sprite is painted into the texture when first drawn: by region.
  std::unordered_set<uint64_t> paintedSprites_;
  std::vector<Rect> clips_;
  int clipPx_[4] = {0, 0, 0, 0};  // the clip in output pixels: x0, y0, x1, y1
  SDL_Surface* target_ = nullptr;
  bool quickCopies_ = true;
  std::unordered_map<uint64_t, bool> plainWhite_;  // by atlas region
  uint64_t plainGeneration_ = 0;
  std::vector<std::unique_ptr<ScaledPart>> parts_;  // most recently used first
  struct ArrayHash {
    size_t operator()(const std::array<int, 6>& a) const {
      size_t h = 0;
      for (int v : a) h = h * 1000003u ^ static_cast<size_t>(v);
      return h;
    }
  };
  struct CachedScaled {
    SDL_Surface* surface = nullptr;
    int64_t lastUsed = 0;
  };
  SDL_Surface* atlasSurface_ = nullptr;  // the atlas's pixels, for SDL to scale from
  std::unordered_map<std::array<int, 6>, CachedScaled, ArrayHash> scaledSprites_;
  size_t scaledBytes_ = 0;
  std::vector<SDL_Vertex> scratchV_;
  std::vector<int> scratchI_;
  std::vector<int> remaining_;
  bool softwareRects_ = false;
  std::vector<Vertex2D> quadV_;
  std::vector<int> quadI_;
  mutable std::unordered_map<std::string, CachedLayout> layouts_;
  std::unordered_map<std::string, CachedRun> runs_;
  mutable int64_t frame_ = 0;
  int fontGeneration_ = 0;
  int rasterised_ = 0;
  std::vector<std::string> reportedSprites_;
};

// A canvas with no window: a software renderer drawing into memory. Its pixels are the same on every
// run, so tests can check them and headless runs can write screenshots.
class OffscreenCanvas : public SdlCanvas {
 public:
  // An output of width × height pixels holding a canvas of `canvas` logical pixels (the output's
  // own size when left out), letterboxed if the shapes differ. Null (and an error line) when SDL
  // cannot make it.
  static std::unique_ptr<OffscreenCanvas> Create(int width = 1920, int height = 1080, Vec2 canvas = {});
  ~OffscreenCanvas() override;
  // RGBA of one pixel of the current frame, in output pixels (canvas pixels unless letterboxed).
  Color PixelAt(int x, int y) const;
  void EndFrame() override { TrimCaches(); }

 private:
  OffscreenCanvas(SDL_Renderer* r, SDL_Surface* s, Vec2 size);
  SDL_Surface* surface_;
};

}  // namespace engine
