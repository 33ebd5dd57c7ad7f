#include "engine/render/sdl_canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/fonts.h"
#include "engine/render/png_file.h"
#include "engine/render/sprite_atlas.h"

namespace engine {

namespace {

SDL_Color ToSdl(const Color& c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Text cached longer than this many frames without use is dropped.
constexpr int64_t kTextKeepFrames = 120;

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

SdlCanvas::~SdlCanvas() { ReleaseTextures(); }

void SdlCanvas::ReleaseTextures() {
  for (auto& [k, r] : runs_)
    if (r.texture) SDL_DestroyTexture(r.texture);
  runs_.clear();
  layouts_.clear();
  if (atlasTexture_) SDL_DestroyTexture(atlasTexture_);
  atlasTexture_ = nullptr;
}

SDL_Texture* SdlCanvas::AtlasTexture() {
  if (atlasTexture_ && atlasGeneration_ != atlas_.generation()) {
    // The program added sprites since the upload.
    SDL_DestroyTexture(atlasTexture_);
    atlasTexture_ = nullptr;
  }
  if (atlasTexture_ || atlasFailed_) return atlasTexture_;
  atlasGeneration_ = atlas_.generation();
  atlasTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, atlas_.width(),
                                    atlas_.height());
  if (!atlasTexture_ || SDL_UpdateTexture(atlasTexture_, nullptr, atlas_.rgba().data(), atlas_.width() * 4) != 0) {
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

void SdlCanvas::BeginFrame(const Color& background) {
  ++frame_;
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Letterbox bars black, the canvas itself the background colour.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_Color bg = ToSdl(background);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
  SDL_FRect full{placement_.x, placement_.y, canvasSize_.x * placement_.scale, canvasSize_.y * placement_.scale};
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
  SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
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
  }
  scratchV_.resize(vertices.size());
  float aw = static_cast<float>(atlas_.width()), ah = static_cast<float>(atlas_.height());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vertex2D& in = vertices[i];
    Vec2 p = ToOutput(in.pos);
    SDL_Vertex& out = scratchV_[i];
    out.position = {p.x, p.y};
    out.color = ToSdl(in.color);
    if (info)
      out.tex_coord = {(info->x + in.uv.x * info->w) / aw, (info->y + in.uv.y * info->h) / ah};
    else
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
  SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(tex, col.a);
  SDL_RenderCopyF(renderer_, tex, &src, &dst);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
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
  if (frame_ % 60 != 0) return;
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
  SDL_RenderSetClipRect(renderer_, &rect);
}

bool SdlCanvas::SaveScreenshot(const std::string& path) {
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

OffscreenCanvas::OffscreenCanvas(SDL_Renderer* r, SDL_Surface* s, Vec2 size) : SdlCanvas(r, size), surface_(s) {}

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
