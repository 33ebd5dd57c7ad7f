#include "engine/render/soft_stretch.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {

constexpr int kFracBits = 7;
constexpr int kFracOne = 1 << kFracBits;

// Where destination pixels sample the source along one axis: SDL's 16.16 fixed point start and step,
// and how many pixels at each end are held at the edge.
struct Axis {
  int srcN = 0, dstN = 0;
  int start = 0, step = 0;
  int leftPad = 0, rightPad = 0;

  Axis(int src, int dst) : srcN(src), dstN(dst) {
    step = static_cast<int>((static_cast<uint32_t>(src) << 16) / static_cast<uint32_t>(dst));
    // The first pixel's centre, rounded as SDL rounds it, back at the pixel's origin.
    int x0 = 1 << 15;
    const int64_t hi = static_cast<int64_t>(step) * (x0 >> 16);
    const int64_t lo = static_cast<int64_t>(step) * (x0 & 0xFFFF);
    x0 = static_cast<int>(hi + ((lo + 0x8000) >> 16));
    start = x0 - (1 << 15);
    int sum = start;
    for (int i = 0; i < dst; ++i, sum += step) {
      if (sum < 0)
        ++leftPad;
      else if (static_cast<int>(static_cast<uint32_t>(sum) >> 16) > src - 2)
        ++rightPad;
    }
  }
  bool padded(int i) const { return i < leftPad || i > dstN - 1 - rightPad; }
  int fixed(int i) const { return start + i * step; }
  static int Index(int fp) { return static_cast<int>(static_cast<uint32_t>(fp) >> 16); }
  static int Frac(int fp) { return static_cast<int>(static_cast<uint32_t>(fp >> (16 - kFracBits)) & (kFracOne - 1)); }
};

}  // namespace

void StretchLinearPart(const uint32_t* src, int srcW, int srcH, int srcPitch, int dstW, int dstH, PixelRect part,
                       uint32_t* out, int outPitch) {
  if (srcW < 2 || srcH < 2 || dstW <= 0 || dstH <= 0 || part.w <= 0 || part.h <= 0) return;
  const Axis ax(srcW, dstW), ay(srcH, dstH);
  // Per column of the part: the left source column it blends and the weight of the right one.
  std::vector<int> col(static_cast<size_t>(part.w)), wgt(static_cast<size_t>(part.w));
  for (int i = 0; i < part.w; ++i) {
    const int x = part.x + i;
    if (x < ax.leftPad) {
      col[i] = 0;
      wgt[i] = 0;
    } else if (ax.padded(x)) {
      col[i] = srcW - 2;
      wgt[i] = kFracOne;
    } else {
      col[i] = Axis::Index(ax.fixed(x));
      wgt[i] = Axis::Frac(ax.fixed(x));
    }
  }
  const int c0 = col.front(), c1 = col.back() + 1;
  for (int& c : col) c -= c0;
  // One row blended vertically, 16 bits a channel, over the source columns the part reads.
  std::vector<uint16_t> k(static_cast<size_t>(c1 - c0 + 1) * 4);
  const auto* bytes = reinterpret_cast<const uint8_t*>(src);
  int lastRow = -1, lastFrac = -1, lastNext = -1;
  for (int j = 0; j < part.h; ++j) {
    const int y = part.y + j;
    int row = 0, frac = 0, next = 0;
    if (ay.padded(y)) {
      row = y < ay.leftPad ? 0 : srcH - 1;
      next = row;
    } else {
      row = Axis::Index(ay.fixed(y));
      frac = Axis::Frac(ay.fixed(y));
      next = row + 1;
    }
    auto* dst = reinterpret_cast<uint8_t*>(out + static_cast<size_t>(j) * outPitch);
    if (row == lastRow && frac == lastFrac && next == lastNext) {
      std::memcpy(dst, out + static_cast<size_t>(j - 1) * outPitch, static_cast<size_t>(part.w) * 4);
      continue;
    }
    lastRow = row;
    lastFrac = frac;
    lastNext = next;
    const uint8_t* r0 = bytes + (static_cast<size_t>(row) * srcPitch + c0) * 4;
    const uint8_t* r1 = bytes + (static_cast<size_t>(next) * srcPitch + c0) * 4;
    const int f1 = kFracOne - frac;
    for (size_t n = 0; n < k.size(); ++n) k[n] = static_cast<uint16_t>(f1 * r0[n] + frac * r1[n]);
    for (int i = 0; i < part.w; ++i) {
      const uint16_t* a = &k[static_cast<size_t>(col[i]) * 4];
      const int w1 = wgt[i], w0 = kFracOne - w1;
      for (int ch = 0; ch < 4; ++ch)
        dst[i * 4 + ch] = static_cast<uint8_t>((a[ch] * w0 + a[ch + 4] * w1) >> (2 * kFracBits));
    }
  }
}

}  // namespace engine

namespace engine {

namespace {

// a * b / 255 rounded down, for every pair of bytes.
const uint8_t* MulTable() {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> t(256 * 256);
    for (uint32_t a = 0; a < 256; ++a)
      for (uint32_t b = 0; b < 256; ++b) t[a * 256 + b] = static_cast<uint8_t>(a * b / 255);
    return t;
  }();
  return table.data();
}

}  // namespace

void BlendTintedOnto(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int w, int h, uint8_t tintR,
                     uint8_t tintG, uint8_t tintB, uint8_t tintA) {
  const uint8_t* mul = MulTable();
  // The tint's own rows of the table: channel * tint / 255 (the identity for a tint of 255).
  const uint8_t *mr = mul + tintR * 256, *mg = mul + tintG * 256, *mb = mul + tintB * 256, *ma = mul + tintA * 256;
  for (int y = 0; y < h; ++y) {
    const auto* s = reinterpret_cast<const uint8_t*>(src + static_cast<size_t>(y) * srcPitch);
    uint32_t* d = dst + static_cast<size_t>(y) * dstPitch;
    for (int x = 0; x < w; ++x, s += 4) {
      const uint32_t sa = ma[s[3]];
      if (sa == 0) continue;  // leaves the pixel as it was
      uint32_t sr = mr[s[0]], sg = mg[s[1]], sb = mb[s[2]];
      if (sa == 255) {
        d[x] = 0xFF000000u | sr << 16 | sg << 8 | sb;
        continue;
      }
      const uint8_t* bySa = mul + sa * 256;
      const uint8_t* byKeep = mul + (255 - sa) * 256;
      sr = bySa[sr];
      sg = bySa[sg];
      sb = bySa[sb];
      const uint32_t p = d[x];
      const uint32_t dr = sr + byKeep[(p >> 16) & 0xFF], dg = sg + byKeep[(p >> 8) & 0xFF], db = sb + byKeep[p & 0xFF],
                     da = sa + byKeep[p >> 24];
      d[x] = da << 24 | dr << 16 | dg << 8 | db;
    }
  }
}

}  // namespace engine
