/*
 * Sizes picture widgets to their sprite's pixels and draws them cut by a fill amount. One size
 * source is shared by all sprites; while none is set, a pixel-perfect request stays pending until
 * Prepare settles it from the Draw2D. Sprites are drawn through DrawPicture, and the image widget
 * fills a plain block when it has no sprite name.
 */
#include "engine/ui/sprite.h"

#include <cmath>

namespace engine {

namespace {
UISprite::SizeSource& Source() {
  static UISprite::SizeSource source;
  return source;
}
}  // namespace

void UISprite::SetPixelSizeSource(SizeSource source) { Source() = std::move(source); }

// NaN is caught first because comparisons with it are false, so it could slip through a clamp.
void UISprite::SetFillAmount(float v) { fill_ = std::isnan(v) ? 0.0f : Clamp01(v); }

void UISprite::ApplyPixelSize(Vec2 px) {
  if (px.x <= 0 || px.y <= 0) return;
  width = px.x;
  height = px.y;
}

void UISprite::MakePixelPerfect() {
  if (Source()) {
    ApplyPixelSize(Source()(spriteName));
    pixelPerfectPending_ = false;
  } else {
    pixelPerfectPending_ = true;
  }
}

void UISprite::MakePixelPerfect(const Draw2D& draw) {
  ApplyPixelSize(draw.SpritePixelSize(spriteName));
  pixelPerfectPending_ = false;
}

void UISprite::Prepare(const Draw2D& draw, Vec2) {
  if (pixelPerfectPending_) MakePixelPerfect(draw);
}

void UISprite::DrawPicture(Draw2D& draw, const WidgetDraw& d, float fill) {
  // The draw pivot is measured from the top left; ours from the bottom left.
  draw.DrawSprite(spriteName, d.rect, d.color, d.rotation, {pivot.x, 1 - pivot.y}, fill, fillMethod);
}

void UISprite::Draw(Draw2D& draw, const WidgetDraw& d) {
  if (spriteName.empty() || fill_ <= 0) return;
  DrawPicture(draw, d, fill_);
}

void UITexture::Draw(Draw2D& draw, const WidgetDraw& d) {
  if (fillAmount() <= 0) return;
  if (spriteName.empty())
    draw.FillRect(d.rect, d.color);
  else
    DrawPicture(draw, d, fillAmount());
}

}  // namespace engine
