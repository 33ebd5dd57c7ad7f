#pragma once
// The pixels of a bilinear scaled copy exactly as SDL's software renderer makes them (its SSE2 path,
// fixed point with 7 bits of fraction), but for one part of the destination only. SDL scales a copy
// that reaches past the output into a temporary image of the whole destination rectangle first; the
// arena's backdrop is several times the screen, so making only what is seen saves that work and memory
// while every pixel stays the one SDL would have drawn.
#include <cstdint>

namespace engine {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Source: `src` points at the top-left pixel of a srcW × srcH picture, rows `srcPitch` pixels apart,
// four bytes a pixel (any channel order). Destination: a dstW × dstH scaled copy of it, of which the
// part `part` (within 0..dstW × 0..dstH) is written to `out`, rows `outPitch` pixels apart. Sizes of
// at least 2 × 2 on the source side (SDL reads past a one-pixel source).
void StretchLinearPart(const uint32_t* src, int srcW, int srcH, int srcPitch, int dstW, int dstH, PixelRect part,
                       uint32_t* out, int outPitch);

}  // namespace engine

namespace engine {

// SDL's blended blit of a tinted picture (RGBA bytes, straight alpha) onto an ARGB8888 output, as its
// blitter for a colour or alpha modulation does it: the tint multiplied in, then the picture laid
// over what is there by its alpha, 8-bit integer arithmetic rounding down. Only for a tint that is not
// opaque white (SDL blits that with another blitter of its own rounding).
void BlendTintedOnto(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h, uint8_t tintR,
                     uint8_t tintG, uint8_t tintB, uint8_t tintA);

}  // namespace engine
