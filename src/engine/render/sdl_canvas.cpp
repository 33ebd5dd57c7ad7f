#include "engine/render/sdl_canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/fonts.h"
#include "engine/render/png_file.h"
#include "engine/render/soft_stretch.h"
#include "engine/render/sprite_atlas.h"

namespace engine {

namespace {

SDL_Color ToSdl(const Color& c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Text cached longer than this many frames without use is dropped.
constexpr int64_t kTextKeepFrames = 120;
// Scaled parts of sprites kept for the next frames, most recently used first, up to this many bytes:
// the backdrop in view, a few times over while the camera shakes.
constexpr size_t kPartBytes = 24u << 20;
// Sprites scaled to the sizes they are drawn at, up to this many bytes.
constexpr size_t kScaledBytes = 16u << 20;

// Axis-aligned piece of a sprite: canvas rect and the part of the sprite (0..1) it shows.
struct Quad {
  float x0, y0, x1, y1, u0, v0, u1, v1;
};

}  // namespace

CanvasPlacement FitCanvas(int outputW, int outputH, Vec2 canvas) {
  CanvasPlacement p;
  p.outputW = outputW;
  p.outputH = outputH;
  if (outputW <= 0 || outputH <= 0 || canvas.x <= 0 || canvas.y <= 0) {
    p.scale = 1;
    return p;
  }
  p.scale = std::min(outputW / canvas.x, outputH / canvas.y);
  p.x = (outputW - canvas.x * p.scale) * 0.5f;
  p.y = (outputH - canvas.y * p.scale) * 0.5f;
  return p;
}

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, Vec2 canvasSize)
    : renderer_(renderer), canvasSize_(canvasSize), atlas_(SpriteAtlas::Default()) {
  placement_.outputW = static_cast<int>(canvasSize.x);
  placement_.outputH = static_cast<int>(canvasSize.y);
  if (renderer_) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    softwareRects_ = SDL_GetRendererInfo(renderer_, &info) == 0 && std::string_view(info.name) == "software";
  }
}

// A scaled copy's part around the view: SDL's scaled pixels in the atlas texture's format, or, for an
// opaque part, the tinted result in the output's format (`baked`), ready to be copied as it is.
struct SdlCanvas::ScaledPart {
  SDL_Rect src{};
  int dstW = 0, dstH = 0;
  SDL_Rect part{};
  uint64_t generation = 0;
  bool opaque = false;
  SDL_Surface* scaled = nullptr;
  SDL_Surface* baked = nullptr;
  SDL_Color bakedTint{};
  ScaledPart() = default;
  ScaledPart(const ScaledPart&) = delete;
  ScaledPart& operator=(const ScaledPart&) = delete;
  ~ScaledPart() {
    if (scaled) SDL_FreeSurface(scaled);
    if (baked) SDL_FreeSurface(baked);
  }
  size_t bytes() const {
    size_t n = 0;
    for (SDL_Surface* s : {scaled, baked})
      if (s) n += static_cast<size_t>(s->pitch) * s->h;
    return n;
  }
};

SdlCanvas::~SdlCanvas() { ReleaseTextures(); }

void SdlCanvas::ReleaseTextures() {
  for (auto& [k, r] : runs_)
    if (r.texture) SDL_DestroyTexture(r.texture);
  runs_.clear();
  layouts_.clear();
  DropAtlas();
}

void SdlCanvas::DropAtlas() {
  if (atlasTexture_) SDL_DestroyTexture(atlasTexture_);
  atlasTexture_ = nullptr;
  atlasPixels_ = nullptr;
  parts_.clear();
  DropScaledSprites(true);
  if (atlasSurface_) SDL_FreeSurface(atlasSurface_);
  atlasSurface_ = nullptr;
}

void SdlCanvas::DropScaledSprites(bool all) {
  for (auto it = scaledSprites_.begin(); it != scaledSprites_.end();) {
    if (all || frame_ - it->second.lastUsed > kTextKeepFrames || scaledBytes_ > kScaledBytes) {
      scaledBytes_ -= static_cast<size_t>(it->second.surface->pitch) * it->second.surface->h;
      SDL_FreeSurface(it->second.surface);
      it = scaledSprites_.erase(it);
    } else {
      ++it;
    }
  }
}

SDL_Texture* SdlCanvas::AtlasTexture() {
  if (atlasTexture_ && atlasGeneration_ != atlas_.generation()) {
    DropAtlas();  // the program added sprites since the upload
  }
  if (atlasTexture_ || atlasFailed_) return atlasTexture_;
  atlasGeneration_ = atlas_.generation();
  bool made = false;
  if (softwareRects_) {
    // The software renderer's texture is plain memory it reads from, clear when made: the canvas
    // paints each sprite there when it first draws it and reads it there, and the atlas keeps no
    // image of its own.
    atlasTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, atlas_.width(),
                                      atlas_.height());
    void* pixels = nullptr;
    int pitch = 0;
    if (atlasTexture_ && SDL_LockTexture(atlasTexture_, nullptr, &pixels, &pitch) == 0) {
      if (pitch == atlas_.width() * 4) {
        atlasPixels_ = static_cast<uint8_t*>(pixels);
        paintedSprites_.clear();
        made = true;
      }
      SDL_UnlockTexture(atlasTexture_);
      if (made) atlas_.ReleasePixels();  // an image painted early is not read
    }
    if (!made && atlasTexture_) {
      SDL_DestroyTexture(atlasTexture_);
      atlasTexture_ = nullptr;
    }
  }
  if (!made) {
    atlasTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, atlas_.width(),
                                      atlas_.height());
    made = atlasTexture_ && SDL_UpdateTexture(atlasTexture_, nullptr, atlas_.rgba().data(), atlas_.width() * 4) == 0;
  }
  if (!made) {
    Log::Error(std::string("render: cannot make the sprite texture: ") + SDL_GetError());
    atlasFailed_ = true;
    if (atlasTexture_) SDL_DestroyTexture(atlasTexture_);
    atlasTexture_ = nullptr;
    return nullptr;
  }
  SDL_SetTextureBlendMode(atlasTexture_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(atlasTexture_, SDL_ScaleModeLinear);
  return atlasTexture_;
}

void SdlCanvas::EnsurePainted(const SpriteInfo& info) {
  if (!atlasPixels_) return;
  const uint64_t key = static_cast<uint64_t>(info.x) << 32 | static_cast<uint32_t>(info.y);
  if (!paintedSprites_.insert(key).second) return;
  // Draws queued before read only sprites painted already, but they go first all the same.
  SDL_RenderFlush(renderer_);
  atlas_.PaintSpriteInto(info, atlasPixels_);
}

const uint8_t* SdlCanvas::AtlasPixels() {
  AtlasTexture();
  return atlasPixels_ ? atlasPixels_ : atlas_.rgba().data();
}

void SdlCanvas::BeginFrame(const Color& background) {
  ++frame_;
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Letterbox bars black, the canvas itself the background colour.
  SDL_FRect full{placement_.x, placement_.y, canvasSize_.x * placement_.scale, canvasSize_.y * placement_.scale};
  const bool bars = placement_.x != 0 || placement_.y != 0 || static_cast<int>(full.w) < placement_.outputW ||
                    static_cast<int>(full.h) < placement_.outputH;
  if (bars) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_Color bg = ToSdl(background);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
  SDL_RenderFillRectF(renderer_, &full);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  ApplyClip();
  if (Fonts::Get().generation() != fontGeneration_) {
    fontGeneration_ = Fonts::Get().generation();
    for (auto& [k, r] : runs_)
      if (r.texture) SDL_DestroyTexture(r.texture);
    runs_.clear();
    layouts_.clear();
  }
}

void SdlCanvas::Submit(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx, SDL_Texture* tex) {
  if (v.empty() || idx.empty()) return;
  // Opaque plain triangles blend to their own colour: the software renderer writes them straight,
  // which is much quicker than its blending per pixel and gives the same pixels.
  const bool straight = softwareRects_ && quickCopies_ && !tex &&
                        std::all_of(v.begin(), v.end(), [](const SDL_Vertex& x) { return x.color.a == 255; });
  if (straight) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
  if (straight) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlCanvas::DrawTriangles(std::span<const Vertex2D> vertices, std::span<const int> indices,
                              std::string_view sprite) {
  SDL_Texture* tex = nullptr;
  const SpriteInfo* info = nullptr;
  if (!sprite.empty()) {
    info = atlas_.Find(sprite);
    if (!info) {
      if (std::find(reportedSprites_.begin(), reportedSprites_.end(), sprite) == reportedSprites_.end()) {
        reportedSprites_.emplace_back(sprite);
        Log::Warning("render: no sprite named \"" + std::string(sprite) + "\"");
      }
      return;
    }
    tex = AtlasTexture();
    if (!tex) return;
    EnsurePainted(*info);
  }
  if (!softwareRects_ && info && quickCopies_ && PlainWhite({info->x, info->y, info->w, info->h})) {
    // A plain white sprite shows its tint alone: plain triangles, without a texture to sample.
    info = nullptr;
    tex = nullptr;
  }
  if (softwareRects_) {
    // The software renderer fills rectangles far faster than it rasterises triangles: axis-aligned
    // quads of one colour go that way, the rest stay triangles.
    scratchI_.clear();
    for (size_t q = 0; q + 6 <= indices.size(); q += 6) {
      if (!DrawQuadAsRect(vertices, indices.subspan(q, 6), info, tex))
        scratchI_.insert(scratchI_.end(), indices.begin() + q, indices.begin() + q + 6);
    }
    for (size_t q = indices.size() / 6 * 6; q < indices.size(); ++q) scratchI_.push_back(indices[q]);
    if (scratchI_.empty()) return;
    remaining_ = scratchI_;
    indices = remaining_;
    // Turned quads of a plain white sprite in an opaque tint: the tint is all they show, and the
    // renderer fills a triangle over the same pixels it would texture.
    if (info && quickCopies_ && target_ &&
        std::all_of(vertices.begin(), vertices.end(), [](const Vertex2D& v) { return v.color.a >= 1; }) &&
        PlainWhite({info->x, info->y, info->w, info->h})) {
      info = nullptr;
      tex = nullptr;
    }
  }
  scratchV_.resize(vertices.size());
  float aw = static_cast<float>(atlas_.width()), ah = static_cast<float>(atlas_.height());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vertex2D& in = vertices[i];
    Vec2 p = ToOutput(in.pos);
    SDL_Vertex& out = scratchV_[i];
    out.position = {p.x, p.y};
    out.color = ToSdl(in.color);
    if (info && !softwareRects_) {
      // Filtering reads half a texel around where it samples: kept on the sprite's outer texel
      // centres, it never takes in the atlas's neighbouring sprite, as the software renderer never does.
      const float u = std::clamp(info->x + in.uv.x * info->w, info->x + 0.5f, info->x + info->w - 0.5f);
      const float v = std::clamp(info->y + in.uv.y * info->h, info->y + 0.5f, info->y + info->h - 0.5f);
      out.tex_coord = {u / aw, v / ah};
    } else if (info) {
      out.tex_coord = {(info->x + in.uv.x * info->w) / aw, (info->y + in.uv.y * info->h) / ah};
    } else
      out.tex_coord = {0, 0};
  }
  scratchI_.clear();
  for (int i : indices)
    if (i >= 0 && i < static_cast<int>(vertices.size())) scratchI_.push_back(i);
  scratchI_.resize(scratchI_.size() / 3 * 3);
  Submit(scratchV_, scratchI_, tex);
}

bool SdlCanvas::DrawQuadAsRect(std::span<const Vertex2D> v, std::span<const int> idx, const SpriteInfo* info,
                               SDL_Texture* tex) {
  // Only the two-triangle layout our quads use: (b, b+1, b+2), (b, b+2, b+3), corners clockwise from
  // the top left.
  int b = idx[0];
  if (b < 0 || b + 3 >= static_cast<int>(v.size()) || idx[1] != b + 1 || idx[2] != b + 2 || idx[3] != b ||
      idx[4] != b + 2 || idx[5] != b + 3)
    return false;
  const Vertex2D &a = v[b], &p1 = v[b + 1], &c = v[b + 2], &d = v[b + 3];
  auto same = [](float x, float y) { return std::fabs(x - y) < 1e-3f; };
  if (!same(a.pos.y, p1.pos.y) || !same(p1.pos.x, c.pos.x) || !same(c.pos.y, d.pos.y) || !same(d.pos.x, a.pos.x))
    return false;
  if (!(a.pos.x < c.pos.x && a.pos.y < c.pos.y)) return false;
  if (!(a.color == p1.color && a.color == c.color && a.color == d.color)) return false;
  Vec2 o0 = ToOutput(a.pos), o1 = ToOutput(c.pos);
  SDL_FRect dst{o0.x, o0.y, o1.x - o0.x, o1.y - o0.y};
  SDL_Color col = ToSdl(a.color);
  if (!tex) {
    SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
    SDL_RenderFillRectF(renderer_, &dst);
    return true;
  }
  if (!same(a.uv.y, p1.uv.y) || !same(p1.uv.x, c.uv.x) || !same(c.uv.y, d.uv.y) || !same(d.uv.x, a.uv.x) ||
      !(a.uv.x < c.uv.x && a.uv.y < c.uv.y))
    return false;
  SDL_Rect src{static_cast<int>(std::lround(info->x + a.uv.x * info->w)),
               static_cast<int>(std::lround(info->y + a.uv.y * info->h)), 0, 0};
  src.w = static_cast<int>(std::lround(info->x + c.uv.x * info->w)) - src.x;
  src.h = static_cast<int>(std::lround(info->y + c.uv.y * info->h)) - src.y;
  if (src.w <= 0 || src.h <= 0) return true;
  if (target_ && quickCopies_ && SoftCopy(src, dst, col)) return true;
  SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(tex, col.a);
  SDL_RenderCopyF(renderer_, tex, &src, &dst);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  return true;
}

bool SdlCanvas::PlainWhite(const SDL_Rect& src) {
  if (plainGeneration_ != atlas_.generation()) {
    plainWhite_.clear();
    plainGeneration_ = atlas_.generation();
  }
  const uint64_t key = (static_cast<uint64_t>(src.x) << 48) | (static_cast<uint64_t>(src.y) << 32) |
                       (static_cast<uint64_t>(src.w) << 16) | static_cast<uint64_t>(src.h);
  auto it = plainWhite_.find(key);
  if (it != plainWhite_.end()) return it->second;
  const uint8_t* px = AtlasPixels();
  bool white = true;
  for (int y = src.y; white && y < src.y + src.h; ++y) {
    const uint8_t* row = px + (static_cast<size_t>(y) * atlas_.width() + src.x) * 4;
    white = std::all_of(row, row + static_cast<size_t>(src.w) * 4, [](uint8_t v) { return v == 255; });
  }
  plainWhite_.emplace(key, white);
  return white;
}

namespace {

bool Inside(const SDL_Rect& in, const SDL_Rect& out) {
  return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
}

// Whether SDL's blit of an opaque pixel with this tint onto the output's format gives the tinted
// colour, opaque, whatever was under it: then a part tinted once can be copied as it stands.
bool OpaqueBlitIgnoresBelow(const SDL_Color& tint, Uint32 outputFormat) {
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, outputFormat);
  bool same = src && dst;
  Uint32 first = 0;
  for (int i = 0; same && i < 2; ++i) {
    *static_cast<Uint32*>(src->pixels) = SDL_MapRGBA(src->format, 201, 97, 43, 255);
    *static_cast<Uint32*>(dst->pixels) = i == 0 ? SDL_MapRGBA(dst->format, 0, 0, 0, 0)
                                                : SDL_MapRGBA(dst->format, 250, 250, 250, 255);
    SDL_SetSurfaceColorMod(src, tint.r, tint.g, tint.b);
    SDL_SetSurfaceAlphaMod(src, tint.a);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_Rect r{0, 0, 1, 1}, d{0, 0, 1, 1};
    same = SDL_LowerBlit(src, &r, dst, &d) == 0;
    Uint8 cr, cg, cb, ca;
    SDL_GetRGBA(*static_cast<Uint32*>(dst->pixels), dst->format, &cr, &cg, &cb, &ca);
    const Uint32 got = static_cast<Uint32>(cr) << 24 | static_cast<Uint32>(cg) << 16 | static_cast<Uint32>(cb) << 8 |
                       ca;
    if (i == 0) first = got;
    same = same && ca == 255 && (i == 0 || got == first);
  }
  if (src) SDL_FreeSurface(src);
  if (dst) SDL_FreeSurface(dst);
  return same;
}

}  // namespace

SdlCanvas::ScaledPart* SdlCanvas::Part(const SDL_Rect& src, int dstW, int dstH, const SDL_Rect& part,
                                       const SDL_Color& tint) {
  auto same = [](const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
  for (size_t i = 0; i < parts_.size(); ++i) {
    ScaledPart& p = *parts_[i];
    // Only the tinted part is kept of an opaque one: another tint makes it afresh.
    const bool usable = p.scaled || (p.bakedTint.r == tint.r && p.bakedTint.g == tint.g && p.bakedTint.b == tint.b &&
                                     p.bakedTint.a == tint.a);
    if (usable && p.generation == atlas_.generation() && p.dstW == dstW && p.dstH == dstH && same(p.src, src) &&
        Inside(part, p.part)) {
      std::rotate(parts_.begin(), parts_.begin() + static_cast<std::ptrdiff_t>(i),
                  parts_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return parts_.front().get();
    }
  }
  // A margin around the view, so a shaking camera finds its view in what was made before.
  constexpr int kMargin = 48;
  SDL_Rect grown{std::max(0, part.x - kMargin), std::max(0, part.y - kMargin), 0, 0};
  grown.w = std::min(dstW, part.x + part.w + kMargin) - grown.x;
  grown.h = std::min(dstH, part.y + part.h + kMargin) - grown.y;
  auto p = std::make_unique<ScaledPart>();
  p->src = src;
  p->dstW = dstW;
  p->dstH = dstH;
  p->part = grown;
  p->generation = atlas_.generation();
  const auto* atlas = reinterpret_cast<const uint32_t*>(AtlasPixels()) + static_cast<size_t>(src.y) * atlas_.width() +
                      src.x;
  auto stretch = [&](const SDL_Rect& r, SDL_Surface* into) {
    StretchLinearPart(atlas, src.w, src.h, atlas_.width(), dstW, dstH, {r.x, r.y, r.w, r.h},
                      static_cast<uint32_t*>(into->pixels), into->pitch / 4);
  };
  auto opaque = [](SDL_Surface* s, int rows) {
    const auto* px = static_cast<const uint32_t*>(s->pixels);
    const int pitch = s->pitch / 4;
    const Uint32 a = s->format->Amask;
    for (int y = 0; y < rows; ++y)
      if (!std::all_of(px + static_cast<size_t>(y) * pitch, px + static_cast<size_t>(y) * pitch + s->w,
                       [&](uint32_t v) { return (v & a) == a; }))
        return false;
    return true;
  };
  if (OpaqueBlitIgnoresBelow(tint, target_->format->format)) {
    // Scaled a band of rows at a time and tinted by SDL's own blit into the part kept, so the
    // untinted picture is never held whole; given up for a picture that is see-through anywhere.
    constexpr int kBand = 64;
    p->baked = SDL_CreateRGBSurfaceWithFormat(0, grown.w, grown.h, 32, target_->format->format);
    SDL_Surface* band = SDL_CreateRGBSurfaceWithFormat(0, grown.w, kBand, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = p->baked && band;
    if (ok) {
      SDL_FillRect(p->baked, nullptr, SDL_MapRGBA(p->baked->format, 0, 0, 0, 255));
      SDL_SetSurfaceColorMod(band, tint.r, tint.g, tint.b);
      SDL_SetSurfaceAlphaMod(band, tint.a);
      SDL_SetSurfaceBlendMode(band, SDL_BLENDMODE_BLEND);
    }
    for (int y = 0; ok && y < grown.h; y += kBand) {
      const int rows = std::min(kBand, grown.h - y);
      stretch({grown.x, grown.y + y, grown.w, rows}, band);
      ok = opaque(band, rows);
      SDL_Rect from{0, 0, grown.w, rows}, to{0, y, grown.w, rows};
      if (ok) SDL_LowerBlit(band, &from, p->baked, &to);
    }
    if (band) SDL_FreeSurface(band);
    if (ok) {
      SDL_SetSurfaceBlendMode(p->baked, SDL_BLENDMODE_NONE);
      p->bakedTint = tint;
      p->opaque = true;
    } else if (p->baked) {
      SDL_FreeSurface(p->baked);
      p->baked = nullptr;
    }
  }
  if (!p->baked) {
    p->scaled = SDL_CreateRGBSurfaceWithFormat(0, grown.w, grown.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!p->scaled) return nullptr;
    stretch(grown, p->scaled);
    p->opaque = opaque(p->scaled, grown.h);
  }
  parts_.insert(parts_.begin(), std::move(p));
  size_t bytes = 0;
  for (size_t i = 0; i < parts_.size(); ++i) {
    bytes += parts_[i]->bytes();
    if (i > 0 && bytes > kPartBytes) {
      parts_.resize(i);
      break;
    }
  }
  return parts_.front().get();
}

bool SdlCanvas::ScaledInside(const SDL_Rect& src, const SDL_Rect& d, const SDL_Color& tint) {
  // A copy cut by the clip is scaled by SDL from a source rectangle it works out itself.
  if (d.x < clipPx_[0] || d.y < clipPx_[1] || d.x + d.w > clipPx_[2] || d.y + d.h > clipPx_[3]) return false;
  if (!atlasSurface_) {
    atlasSurface_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(AtlasPixels()), atlas_.width(),
                                                       atlas_.height(), 32, atlas_.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!atlasSurface_) return false;
  }
  const std::array<int, 6> key{src.x, src.y, src.w, src.h, d.w, d.h};
  auto it = scaledSprites_.find(key);
  if (it == scaledSprites_.end()) {
    // SDL's own scaling of the sprite, kept: the image SDL would make for this copy every time.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, d.w, d.h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect from = src;
    if (!s || SDL_SoftStretchLinear(atlasSurface_, &from, s, nullptr) != 0) {
      if (s) SDL_FreeSurface(s);
      return false;
    }
    scaledBytes_ += static_cast<size_t>(s->pitch) * s->h;
    it = scaledSprites_.emplace(key, CachedScaled{s, 0}).first;
  }
  it->second.lastUsed = frame_;
  SDL_RenderFlush(renderer_);
  Blit(it->second.surface, {0, 0, d.w, d.h}, d, tint);
  return true;
}

void SdlCanvas::Blit(SDL_Surface* from, const SDL_Rect& part, const SDL_Rect& at, const SDL_Color& tint) {
  const Uint32 format = target_->format->format;
  if ((tint.r & tint.g & tint.b & tint.a) != 255 &&
      (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888)) {
    // SDL's modulating blitter, with the same arithmetic, without its per-pixel overheads. A window's
    // surface has no alpha (RGB888): its colours come out the same, its unused byte is not shown.
    const int fromPitch = from->pitch / 4, toPitch = target_->pitch / 4;
    BlendTintedOnto(static_cast<const uint32_t*>(from->pixels) + static_cast<size_t>(part.y) * fromPitch + part.x,
                    fromPitch, static_cast<uint32_t*>(target_->pixels) + static_cast<size_t>(at.y) * toPitch + at.x,
                    toPitch, part.w, part.h, tint.r, tint.g, tint.b, tint.a);
    return;
  }
  SDL_SetSurfaceColorMod(from, tint.r, tint.g, tint.b);
  SDL_SetSurfaceAlphaMod(from, tint.a);
  SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
  SDL_Rect src = part, dst = at;
  SDL_LowerBlit(from, &src, target_, &dst);
}

bool SdlCanvas::SoftCopy(const SDL_Rect& src, const SDL_FRect& dst, const SDL_Color& tint) {
  const SDL_FRect view{0, 0, static_cast<float>(target_->w), static_cast<float>(target_->h)};
  if (!SDL_HasIntersectionF(&dst, &view)) return true;  // SDL drops it too
  // The software renderer takes the integer part of the destination.
  const SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
  if (d.w <= 0 || d.h <= 0) return false;
  if (tint.a == 0) return true;  // blended at no opacity: nothing changes
  if (PlainWhite(src)) {
    // Every scaled pixel is white: the tint alone, blended as a fill blends.
    SDL_SetRenderDrawColor(renderer_, tint.r, tint.g, tint.b, tint.a);
    SDL_RenderFillRectF(renderer_, &dst);
    return true;
  }
  const bool scaled = src.w != d.w || src.h != d.h;
  const bool pastEdge = d.x < 0 || d.y < 0 || d.x + d.w > target_->w || d.y + d.h > target_->h;
  // SDL scales such a copy into an image of its whole size, then blits the image: the same here, for
  // the part inside the clip only.
  if (!scaled || src.w < 2 || src.h < 2 || d.w > 0xFFFF || d.h > 0xFFFF) return false;
  if (!pastEdge) return ScaledInside(src, d, tint);
  const int x0 = std::max({d.x, clipPx_[0], 0}), y0 = std::max({d.y, clipPx_[1], 0});
  const int x1 = std::min({d.x + d.w, clipPx_[2], target_->w}), y1 = std::min({d.y + d.h, clipPx_[3], target_->h});
  if (x1 <= x0 || y1 <= y0) return true;
  ScaledPart* part = Part(src, d.w, d.h, {x0 - d.x, y0 - d.y, x1 - x0, y1 - y0}, tint);
  if (!part) return false;
  SDL_RenderFlush(renderer_);
  auto sameTint = [](const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  SDL_Rect from{x0 - d.x - part->part.x, y0 - d.y - part->part.y, x1 - x0, y1 - y0}, to{x0, y0, x1 - x0, y1 - y0};
  if (part->baked && sameTint(part->bakedTint, tint)) {
    SDL_LowerBlit(part->baked, &from, target_, &to);
    return true;
  }
  if (!part->scaled) return false;
  Blit(part->scaled, from, to, tint);
  return true;
}

void SdlCanvas::FillRect(const Rect& r, const Color& c) {
  Vertex2D v[4] = {
      {{r.x, r.y}, c, {}}, {{r.x + r.w, r.y}, c, {}}, {{r.x + r.w, r.y + r.h}, c, {}}, {{r.x, r.y + r.h}, c, {}}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  DrawTriangles(v, idx);
}

void SdlCanvas::DrawSprite(std::string_view sprite, const Rect& r, const Color& tint, float rotationDegrees, Vec2 pivot,
                           float fillAmount, FillMethod fill) {
  const SpriteInfo* info = atlas_.Find(sprite);
  if (!info) {
    DrawTriangles({}, {}, sprite);  // reports the name once
    return;
  }
  fillAmount = Clamp01(fillAmount);
  if (fillAmount <= 0 || r.w == 0 || r.h == 0) return;
  quadV_.clear();
  quadI_.clear();
  auto addQuad = [&](const Quad& q) {
    int base = static_cast<int>(quadV_.size());
    quadV_.push_back({{q.x0, q.y0}, tint, {q.u0, q.v0}});
    quadV_.push_back({{q.x1, q.y0}, tint, {q.u1, q.v0}});
    quadV_.push_back({{q.x1, q.y1}, tint, {q.u1, q.v1}});
    quadV_.push_back({{q.x0, q.y1}, tint, {q.u0, q.v1}});
    for (int k : {0, 1, 2, 0, 2, 3}) quadI_.push_back(base + k);
  };

  if (fill == FillMethod::Radial && fillAmount < 1) {
    // A pie from the top, clockwise: the centre, then the rect's edge at each corner passed.
    Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    auto edge = [&](float deg) {
      float a = deg * kDeg2Rad;
      Vec2 d{std::sin(a), -std::cos(a)};
      float m = std::max(std::fabs(d.x), std::fabs(d.y));
      Vec2 s{d.x / m, d.y / m};  // on the square [-1, 1]
      return Vertex2D{{c.x + s.x * r.w * 0.5f, c.y + s.y * r.h * 0.5f}, tint, {(s.x + 1) * 0.5f, (s.y + 1) * 0.5f}};
    };
    quadV_.push_back({c, tint, {0.5f, 0.5f}});
    float end = fillAmount * 360;
    quadV_.push_back(edge(0));
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f})
      if (corner < end) quadV_.push_back(edge(corner));
    quadV_.push_back(edge(end));
    for (int i = 1; i + 1 < static_cast<int>(quadV_.size()); ++i) {
      quadI_.push_back(0);
      quadI_.push_back(i);
      quadI_.push_back(i + 1);
    }
  } else {
    std::vector<Quad> quads;
    if (info->border > 0) {
      // Nine slices: corners keep their pixel size, edges and middle stretch.
      float b = std::min({info->border, r.w * 0.5f, r.h * 0.5f});
      float bu = info->border / info->pixelSize.x, bv = info->border / info->pixelSize.y;
      float xs[4] = {r.x, r.x + b, r.x + r.w - b, r.x + r.w};
      float ys[4] = {r.y, r.y + b, r.y + r.h - b, r.y + r.h};
      float us[4] = {0, bu, 1 - bu, 1};
      float vs[4] = {0, bv, 1 - bv, 1};
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
          if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
            quads.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]});
    } else {
      quads.push_back({r.x, r.y, r.x + r.w, r.y + r.h, 0, 0, 1, 1});
    }
    if (fillAmount < 1) {
      // Cut the pieces at the fill line, keeping the sprite's texture where it was.
      for (Quad& q : quads) {
        if (fill == FillMethod::Horizontal) {
          float cut = r.x + r.w * fillAmount;
          if (q.x0 >= cut)
            q.x1 = q.x0;
          else if (q.x1 > cut) {
            q.u1 = q.u0 + (q.u1 - q.u0) * (cut - q.x0) / (q.x1 - q.x0);
            q.x1 = cut;
          }
        } else {
          float cut = r.y + r.h * (1 - fillAmount);
          if (q.y1 <= cut)
            q.y0 = q.y1;
          else if (q.y0 < cut) {
            q.v0 = q.v1 - (q.v1 - q.v0) * (q.y1 - cut) / (q.y1 - q.y0);
            q.y0 = cut;
          }
        }
      }
      std::erase_if(quads, [](const Quad& q) { return q.x1 <= q.x0 || q.y1 <= q.y0; });
    }
    for (const Quad& q : quads) addQuad(q);
  }

  if (rotationDegrees != 0) {
    // Counter-clockwise on screen about the pivot.
    Vec2 p{r.x + pivot.x * r.w, r.y + pivot.y * r.h};
    float a = rotationDegrees * kDeg2Rad, c = std::cos(a), s = std::sin(a);
    for (Vertex2D& v : quadV_) {
      Vec2 d = v.pos - p;
      v.pos = {p.x + d.x * c + d.y * s, p.y - d.x * s + d.y * c};
    }
  }
  DrawTriangles(quadV_, quadI_, sprite);
}

Vec2 SdlCanvas::SpritePixelSize(std::string_view sprite) const {
  const SpriteInfo* info = atlas_.Find(sprite);
  return info ? info->pixelSize : Vec2{};
}

const TextLayout& SdlCanvas::Layout(std::string_view text, const TextStyle& style, float maxWidth) const {
  if (!style.wrap) maxWidth = 0;
  std::string key;
  key.reserve(text.size() + 48);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%g|%g|%g|%g,%g,%g,%g|", style.size, style.lineSpacing, maxWidth, style.color.r,
                style.color.g, style.color.b, style.color.a);
  key += buf;
  key += text;
  auto it = layouts_.find(key);
  if (it == layouts_.end())
    it = layouts_.emplace(std::move(key), CachedLayout{LayoutText(text, style, maxWidth), 0}).first;
  it->second.lastUsed = frame_;
  return it->second.layout;
}

SdlCanvas::CachedRun* SdlCanvas::Run(const TextSegment& seg, bool cjk, int pixelHeight) {
  std::string key = std::to_string(pixelHeight) + (cjk ? "c|" : "l|") + seg.text;
  auto it = runs_.find(key);
  if (it == runs_.end()) {
    CachedRun run;
    if (TTF_Font* font = Fonts::Get().Font(cjk, pixelHeight)) {
      run.w = static_cast<int>(MeasureRun(font, seg.text));
      // White, tinted when drawn: one texture serves every colour. Blanks need only their width.
      if (seg.text.find_first_not_of(" \t") != std::string::npos) {
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, seg.text.c_str(), SDL_Color{255, 255, 255, 255})) {
          run.texture = SDL_CreateTextureFromSurface(renderer_, s);
          run.w = s->w;
          run.h = s->h;
          SDL_FreeSurface(s);
          if (run.texture) SDL_SetTextureBlendMode(run.texture, SDL_BLENDMODE_BLEND);
          ++rasterised_;
        }
      }
    }
    it = runs_.emplace(std::move(key), run).first;
  }
  it->second.lastUsed = frame_;
  return &it->second;
}

void SdlCanvas::DrawText(std::string_view text, const Rect& r, const TextStyle& style) {
  const TextLayout& layout = Layout(text, style, r.w);
  if (layout.lines.empty()) return;
  float scale = placement_.scale;
  int rasterHeight = std::max(1, static_cast<int>(std::lround(layout.pixelHeight * scale)));
  // Turned text turns every run about the same point of the rect.
  bool turned = style.rotation != 0 && std::isfinite(style.rotation);
  Vec2 turnAt = ToOutput({r.x + style.pivot.x * r.w, r.y + style.pivot.y * r.h});
  for (const TextLine& line : layout.lines) {
    Vec2 origin = LineOrigin(layout, line, r, style);
    // Runs follow one another by their widths at the output's size, which hinting makes a little
    // different from the layout's widths scaled.
    Vec2 pen = ToOutput({origin.x, origin.y + style.size * 0.5f});
    pen.x = std::round(pen.x);
    for (const TextSegment& seg : line.segments) {
      CachedRun* run = Run(seg, layout.cjk, rasterHeight);
      if (run->texture && seg.color.a > 0) {
        // The run's box is one line high; the glyph image is centred on it.
        SDL_FRect dst{pen.x, std::round(pen.y - run->h * 0.5f), static_cast<float>(run->w), static_cast<float>(run->h)};
        SDL_Color c = ToSdl(seg.color);
        SDL_SetTextureColorMod(run->texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(run->texture, c.a);
        if (turned) {
          SDL_FPoint centre{turnAt.x - dst.x, turnAt.y - dst.y};
          SDL_RenderCopyExF(renderer_, run->texture, nullptr, &dst, -style.rotation, &centre, SDL_FLIP_NONE);
        } else {
          SDL_RenderCopyF(renderer_, run->texture, nullptr, &dst);
        }
      }
      pen.x += run->w;
    }
  }
}

Vec2 SdlCanvas::MeasureText(std::string_view text, const TextStyle& style, float maxWidth) const {
  return Layout(text, style, maxWidth).size;
}

TextStats SdlCanvas::textStats() const { return {rasterised_, static_cast<int>(runs_.size())}; }

void SdlCanvas::TrimCaches() {
  if (scaledBytes_ > kScaledBytes) DropScaledSprites(false);
  if (frame_ % 60 != 0) return;
  DropScaledSprites(false);
  for (auto it = runs_.begin(); it != runs_.end();) {
    if (frame_ - it->second.lastUsed > kTextKeepFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = runs_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(layouts_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > kTextKeepFrames; });
}

void SdlCanvas::PushClip(const Rect& r) {
  Rect c = r;
  if (!clips_.empty()) {
    const Rect& o = clips_.back();
    float x0 = std::max(o.x, r.x), y0 = std::max(o.y, r.y);
    float x1 = std::min(o.x + o.w, r.x + r.w), y1 = std::min(o.y + o.h, r.y + r.h);
    c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  clips_.push_back(c);
  ApplyClip();
}

void SdlCanvas::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

void SdlCanvas::ApplyClip() {
  // Nothing is drawn outside the canvas: not on the letterbox bars either.
  Rect c{0, 0, canvasSize_.x, canvasSize_.y};
  if (!clips_.empty()) c = clips_.back();
  Vec2 a = ToOutput({c.x, c.y}), b = ToOutput({c.x + c.w, c.y + c.h});
  SDL_Rect rect{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)), 0, 0};
  rect.w = std::max(0, static_cast<int>(std::ceil(b.x)) - rect.x);
  rect.h = std::max(0, static_cast<int>(std::ceil(b.y)) - rect.y);
  if (rect.w == 0 || rect.h == 0) {
    // SDL reads an empty rect as "no clip"; a one-pixel rect off the output clips everything.
    rect = {-2, -2, 1, 1};
  }
  clipPx_[0] = rect.x;
  clipPx_[1] = rect.y;
  clipPx_[2] = rect.x + rect.w;
  clipPx_[3] = rect.y + rect.h;
  SDL_RenderSetClipRect(renderer_, &rect);
}

bool SdlCanvas::SaveScreenshot(const std::string& path) {
  // The backdrop's kept part is made again on the next frame; a screenshot is rare, and the two
  // large buffers are then never held at once.
  SDL_RenderFlush(renderer_);
  parts_.clear();
  SDL_Rect area{static_cast<int>(std::lround(placement_.x)), static_cast<int>(std::lround(placement_.y)),
                static_cast<int>(std::lround(canvasSize_.x * placement_.scale)),
                static_cast<int>(std::lround(canvasSize_.y * placement_.scale))};
  area.w = std::min(area.w, placement_.outputW - area.x);
  area.h = std::min(area.h, placement_.outputH - area.y);
  SDL_Surface* s = area.w > 0 && area.h > 0
                       ? SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGB24)
                       : nullptr;
  std::string why;
  bool read = s && SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) == 0;
  if (!read) why = SDL_GetError();
  bool ok = read && WritePngRgb(path, s->w, s->h, s->pixels, s->pitch, &why);
  if (!ok) Log::Error("render: cannot write the screenshot " + path + ": " + why);
  if (s) SDL_FreeSurface(s);
  return ok;
}

// ---- off-screen

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::Create(int width, int height, Vec2 canvas) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
  if (!r) {
    Log::Error(std::string("render: cannot make the off-screen canvas: ") + SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return nullptr;
  }
  if (canvas.x <= 0 || canvas.y <= 0) canvas = {static_cast<float>(width), static_cast<float>(height)};
  auto c = std::unique_ptr<OffscreenCanvas>(new OffscreenCanvas(r, s, canvas));
  c->SetPlacement(FitCanvas(width, height, canvas));
  return c;
}

OffscreenCanvas::OffscreenCanvas(SDL_Renderer* r, SDL_Surface* s, Vec2 size) : SdlCanvas(r, size), surface_(s) {
  SetTargetSurface(s);
}

OffscreenCanvas::~OffscreenCanvas() {
  SDL_Renderer* r = renderer();
  // Textures go before their renderer.
  ReleaseTextures();
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface_);
}

Color OffscreenCanvas::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color::Clear();
  SDL_RenderFlush(renderer());
  Uint32 px = static_cast<const Uint32*>(surface_->pixels)[y * (surface_->pitch / 4) + x];
  Uint8 r, g, b, a;
  SDL_GetRGBA(px, surface_->format, &r, &g, &b, &a);
  return Color::FromBytes(r, g, b, a);
}

}  // namespace engine
