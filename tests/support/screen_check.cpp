#include "support/screen_check.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

namespace testsupport {

namespace {

constexpr float kCanvasW = 1920, kCanvasH = 1080;
// A pixel is ink when its channels differ from the background's by this much in sum (anti-aliased
// edges included), and a text box must hold at least this share of ink: a word of the smallest
// size we draw covers well over 5 % of its box.
constexpr int kInkDistance = 90;
constexpr double kMinInkShare = 0.02;
// Measured and drawn sizes differ by rounding.
constexpr double kFitSlack = 1.5;
// A picture at least this opaque hides what is under it.
constexpr double kOpaque = 0.9;

struct Image {
  SDL_Surface* s = nullptr;
  ~Image() {
    if (s) SDL_FreeSurface(s);
  }
  const Uint8* At(int x, int y) const { return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 3; }
};

std::string Describe(double x, double y, double w, double h) {
  auto n = [](double v) { return std::to_string(static_cast<long>(std::lround(v))); };
  return "[" + n(x) + ", " + n(y) + ", " + n(w) + ", " + n(h) + "]";
}

// Whether a widget drawn after entry `i` hides the box: an opaque picture over all of it.
bool CoveredLater(const nlohmann::json& dump, size_t i, double x, double y, double w, double h) {
  for (size_t j = i + 1; j < dump.size(); ++j) {
    const nlohmann::json& o = dump[j];
    const std::string kind = o.value("kind", "");
    if (kind != "sprite" && kind != "texture" && kind != "button") continue;
    if (o.value("alpha", 0.0) < kOpaque) continue;
    const double ox = o.value("x", 0.0), oy = o.value("y", 0.0);
    if (ox <= x && oy <= y && ox + o.value("w", 0.0) >= x + w && oy + o.value("h", 0.0) >= y + h) return true;
  }
  return false;
}

bool Under(const std::string& path, const std::string& ancestor) {
  return path.size() > ancestor.size() && path.compare(0, ancestor.size(), ancestor) == 0 &&
         path[ancestor.size()] == '/';
}

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
};

Box Intersect(const Box& a, const Box& b) {
  const double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const double x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

Box RectOf(const nlohmann::json& w) {
  return {w.value("x", 0.0), w.value("y", 0.0), w.value("w", 0.0), w.value("h", 0.0)};
}

// What of a text box the scroll views above it let through: a list or a pager shows only what is
// inside its view.
Box Visible(const nlohmann::json& dump, size_t i, Box text) {
  const std::string path = dump[i].value("path", "");
  for (size_t j = 0; j < i; ++j)
    if (dump[j].value("kind", "") == "scrollview" && Under(path, dump[j].value("path", "")))
      text = Intersect(text, RectOf(dump[j]));
  return text;
}

nlohmann::json ReadDump(const std::string& dumpFile) {
  std::ifstream f(dumpFile);
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace

std::vector<std::string> ScreenCheckResult::Problems() const {
  std::vector<std::string> out;
  if (!error.empty()) out.push_back(error);
  for (const LabelCheck& l : labels)
    if (!l.problem.empty()) out.push_back(l.path + " \"" + l.text + "\": " + l.problem);
  return out;
}

ScreenCheckResult CheckLabels(const std::string& png, const std::string& dumpFile) {
  ScreenCheckResult result;
  nlohmann::json dump = ReadDump(dumpFile);
  if (!dump.is_array()) {
    result.error = "no widget list in " + dumpFile;
    return result;
  }
  Image img;
  if (SDL_Surface* raw = IMG_Load(png.c_str())) {
    img.s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(raw);
  }
  if (!img.s) {
    result.error = "cannot read the screenshot " + png;
    return result;
  }
  const double scale = std::min(img.s->w / kCanvasW, img.s->h / kCanvasH);
  const double offX = (img.s->w - kCanvasW * scale) / 2, offY = (img.s->h - kCanvasH * scale) / 2;

  for (size_t i = 0; i < dump.size(); ++i) {
    const nlohmann::json& w = dump[i];
    if (!w.is_object() || w.value("kind", "") != "label" || w.value("text", "").empty()) continue;
    // Faded out on purpose (a message that has gone): nothing to see.
    if (w.value("alpha", 1.0) < 0.5) continue;
    LabelCheck c{w.value("path", ""), w.value("text", ""), "", 0};
    const double x = w.value("x", 0.0), y = w.value("y", 0.0), rw = w.value("w", 0.0), rh = w.value("h", 0.0);
    const nlohmann::json t = w.value("textRect", nlohmann::json());
    if (!t.is_array() || t.size() != 4) {
      c.problem = "the dump gives no textRect";
      result.labels.push_back(c);
      continue;
    }
    const double tw = t[2], th = t[3];
    if (tw > rw + kFitSlack || th > rh + kFitSlack) {
      c.problem = "its text " + Describe(t[0], t[1], tw, th) + " does not fit its rectangle " + Describe(x, y, rw, rh);
    }
    // Scrolled out of its view, wholly or in part: only what the view shows is looked at.
    const Box seen = Visible(dump, i, {t[0], t[1], tw, th});
    const double tx = seen.x, ty = seen.y;
    if (seen.w <= 0 || seen.h <= 0) {
      if (!c.problem.empty()) result.labels.push_back(c);
      continue;
    }
    // A screen drawn over it hides it on purpose (the menu's buttons under the shop).
    if (CoveredLater(dump, i, tx, ty, seen.w, seen.h)) continue;
    if (c.problem.empty() && (tx < -kFitSlack || ty < -kFitSlack || tx + seen.w > kCanvasW + kFitSlack ||
                              ty + seen.h > kCanvasH + kFitSlack)) {
      c.problem = "its text " + Describe(tx, ty, seen.w, seen.h) + " runs off the screen";
    }
    // The text box in screenshot pixels, inside the picture.
    const int x0 = std::max(0, static_cast<int>(std::floor(offX + tx * scale)));
    const int y0 = std::max(0, static_cast<int>(std::floor(offY + ty * scale)));
    const int x1 = std::min(img.s->w, static_cast<int>(std::ceil(offX + (tx + seen.w) * scale)));
    const int y1 = std::min(img.s->h, static_cast<int>(std::ceil(offY + (ty + seen.h) * scale)));
    const long area = static_cast<long>(std::max(0, x1 - x0)) * std::max(0, y1 - y0);
    if (area <= 0) {
      if (c.problem.empty()) c.problem = "its text has no size";
      result.labels.push_back(c);
      continue;
    }
    // The background is the commonest colour of the box (quantised): glyphs cover less than half of it.
    std::map<int, long> counts;
    for (int py = y0; py < y1; ++py)
      for (int px = x0; px < x1; ++px) {
        const Uint8* p = img.At(px, py);
        ++counts[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
      }
    int bg = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
               return a.second < b.second;
             })->first;
    const int br = ((bg >> 8) & 15) * 16 + 8, bgG = ((bg >> 4) & 15) * 16 + 8, bb = (bg & 15) * 16 + 8;
    for (int py = y0; py < y1; ++py)
      for (int px = x0; px < x1; ++px) {
        const Uint8* p = img.At(px, py);
        c.inkPixels += std::abs(p[0] - br) + std::abs(p[1] - bgG) + std::abs(p[2] - bb) >= kInkDistance;
      }
    if (c.problem.empty() && c.inkPixels < kMinInkShare * static_cast<double>(area))
      c.problem = "no text drawn in " + Describe(tx, ty, seen.w, seen.h) + " (" + std::to_string(c.inkPixels) + " of " +
                  std::to_string(area) + " pixels differ from the background)";
    result.labels.push_back(c);
  }
  return result;
}

std::vector<std::string> CoveredWithin(const std::string& dumpFile, const std::string& panel) {
  std::vector<std::string> out;
  const nlohmann::json dump = ReadDump(dumpFile);
  if (!dump.is_array()) return {"no widget list in " + dumpFile};
  for (size_t i = 0; i < dump.size(); ++i) {
    const nlohmann::json& w = dump[i];
    const std::string path = w.value("path", "");
    if (w.value("kind", "") != "label" || w.value("text", "").empty() || !Under(path, panel)) continue;
    const nlohmann::json t = w.value("textRect", nlohmann::json());
    if (!t.is_array() || t.size() != 4) continue;
    const Box seen = Visible(dump, i, {t[0], t[1], t[2], t[3]});
    if (seen.w <= 0 || seen.h <= 0) continue;
    for (size_t j = i + 1; j < dump.size(); ++j) {
      const nlohmann::json& o = dump[j];
      const std::string kind = o.value("kind", ""), over = o.value("path", "");
      if ((kind != "sprite" && kind != "texture" && kind != "button") || !Under(over, panel)) continue;
      if (o.value("alpha", 0.0) < kOpaque) continue;
      const Box hit = Intersect(seen, Visible(dump, j, RectOf(o)));
      if (hit.w > kFitSlack && hit.h > kFitSlack)
        out.push_back(path + " \"" + w.value("text", "") + "\": " + over + " lies over its text " +
                      Describe(hit.x, hit.y, hit.w, hit.h));
    }
  }
  return out;
}

}  // namespace testsupport
