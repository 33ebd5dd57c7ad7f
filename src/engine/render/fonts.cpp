/*
 * Finds a Latin and a CJK font file and hands out SDL_ttf fonts sized by pixel height. Font drives
 * it: it picks a face, has Load read the file into memory on first use, and then opens and caches
 * one TTF_Font per height. When the wanted face cannot be used, the other stands in. Close and
 * SetFiles drop every opened font, so pointers obtained from Font earlier must not be used
 * afterwards.
 */
#include "engine/render/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/log.h"
#include "engine/render/utf8.h"

namespace engine {

namespace {

bool Exists(const std::string& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

const std::vector<std::string>& DefaultFontFolders() {
  static const std::vector<std::string> folders = {
      "assets/fonts",
      "/usr/share/fonts/truetype/dejavu",
      "/usr/share/fonts/truetype/wqy",
      "/usr/share/fonts/truetype/noto",
      "/usr/share/fonts/opentype/noto",
      "/usr/share/fonts/truetype/liberation",
  };
  return folders;
}

FontFiles FindFonts(const std::vector<std::string>& folders) {
  const std::vector<std::string>& dirs = folders.empty() ? DefaultFontFolders() : folders;
  static const char* const kLatin[] = {"DejaVuSans.ttf", "NotoSans-Regular.ttf", "LiberationSans-Regular.ttf"};
  static const char* const kCjk[] = {"wqy-microhei.ttc", "NotoSansCJK-Regular.ttc", "wqy-zenhei.ttc"};
  FontFiles f;
  // Folder order outranks name order: a later name in an earlier folder beats the first name in a
  // later folder. The two files are chosen independently and may come from different folders.
  for (const std::string& d : dirs) {
    for (const char* n : kLatin)
      if (f.latin.empty() && Exists(d + "/" + n)) f.latin = d + "/" + n;
    for (const char* n : kCjk)
      if (f.cjk.empty() && Exists(d + "/" + n)) f.cjk = d + "/" + n;
  }
  return f;
}

bool HasCjk(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    char32_t cp = utf8::Next(s, i);
    if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
        (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF))
      return true;
  }
  return false;
}

Fonts& Fonts::Get() {
  static Fonts fonts;
  return fonts;
}

Fonts::Fonts() {
  if (!TTF_WasInit() && TTF_Init() != 0) Log::Error(std::string("text: SDL_ttf failed to start: ") + TTF_GetError());
  files_ = FindFonts();
}

Fonts::~Fonts() { Close(); }

void Fonts::Close() {
  for (Face* f : {&latin_, &cjk_}) {
    // The fonts read from the face's data buffer, so they are closed before the reset frees it.
    // The reset also clears the tried mark, which lets the next Font call load again.
    for (auto& [size, font] : f->sizes) TTF_CloseFont(font);
    *f = Face{};
  }
}

void Fonts::SetFiles(FontFiles files) {
  Close();
  files_ = std::move(files);
  reportedNone_ = reportedNoCjk_ = false;
  // Lets code that keeps something made with the old fonts notice that they have changed.
  ++generation_;
}

Fonts::Face* Fonts::Load(Face& f) {
  if (f.tried) return f.ok ? &f : nullptr;
  // Marked before any work, so a missing or broken file is read and warned about once, not on each
  // request for text.
  f.tried = true;
  if (f.path.empty() || !TTF_WasInit()) return nullptr;
  // Read whole at once: a byte at a time, a font file is a noticeable part of the first frame.
  std::ifstream in(f.path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  f.data.clear();
  // SDL_RWFromConstMem takes its size as an int, so a larger file is treated as unreadable, like
  // an empty one.
  if (size > 0 && size <= std::numeric_limits<int>::max()) {
    f.data.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(f.data.data()), size)) f.data.clear();
  }
  if (f.data.empty()) {
    Log::Warning("text: cannot read font " + f.path);
    return nullptr;
  }
  // The memory is not copied by SDL, so the data must stay in place and unchanged while a font
  // opened from it lives. The 1 makes SDL_ttf free the stream itself, also when opening fails.
  TTF_Font* probe = TTF_OpenFontIndexRW(SDL_RWFromConstMem(f.data.data(), static_cast<int>(f.data.size())), 1, 100, 0);
  if (!probe) {
    Log::Warning("text: cannot open font " + f.path + ": " + TTF_GetError());
    f.data.clear();
    return nullptr;
  }
  // Measured at 100 points because the line skip is a whole number, and a large size keeps its
  // rounding error small.
  f.lineSkipPerPoint = TTF_FontLineSkip(probe) / 100.0f;
  TTF_CloseFont(probe);
  f.ok = f.lineSkipPerPoint > 0;
  return f.ok ? &f : nullptr;
}

bool Fonts::available() { return Font(false, 16) != nullptr; }

std::u32string Fonts::MissingGlyphs(std::string_view s) {
  // One face is chosen for the whole string, so a single CJK character has the Latin ones checked
  // against the CJK font too. Each missing character is listed once, in order of first appearance;
  // with no font at all, everything but blanks is missing.
  TTF_Font* font = Font(HasCjk(s), 32);
  std::u32string missing;
  for (size_t i = 0; i < s.size();) {
    char32_t cp = utf8::Next(s, i);
    if (cp == U' ' || cp == U'\n' || cp == U'\t' || missing.find(cp) != std::u32string::npos) continue;
    if (!font || !TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp))) missing.push_back(cp);
  }
  return missing;
}

TTF_Font* Fonts::Font(bool cjk, int pixelHeight) {
  if (latin_.path.empty() && !latin_.tried) latin_.path = files_.latin;
  if (cjk_.path.empty() && !cjk_.tried) cjk_.path = files_.cjk;
  Face* face = cjk ? Load(cjk_) : Load(latin_);
  if (!face) face = cjk ? Load(latin_) : Load(cjk_);
  if (!face) {
    if (!reportedNone_) {
      reportedNone_ = true;
      std::string where;
      for (auto& d : DefaultFontFolders()) where += (where.empty() ? "" : ", ") + d;
      Log::Error("text: no usable font (looked for DejaVuSans.ttf and wqy-microhei.ttc in " + where +
                 "); text will not be drawn");
    }
    return nullptr;
  }
  if (cjk && face == &latin_ && !reportedNoCjk_) {
    reportedNoCjk_ = true;
    Log::Warning(
        "text: no CJK font found (wqy-microhei.ttc, NotoSansCJK-Regular.ttc or wqy-zenhei.ttc; on Debian "
        "the package fonts-wqy-microhei); Chinese and Japanese text shows as boxes");
  }
  pixelHeight = std::clamp(pixelHeight, 1, 1024);
  auto it = face->sizes.find(pixelHeight);
  if (it != face->sizes.end()) return it->second;
  // Turns a line height in pixels into a point size: at 1.17 pixels of line skip per point, a
  // height of 32 gives 27.35, rounded to 27 points.
  int points = std::max(1, static_cast<int>(std::lround(pixelHeight / face->lineSkipPerPoint)));
  TTF_Font* font = TTF_OpenFontIndexRW(SDL_RWFromConstMem(face->data.data(), static_cast<int>(face->data.size())), 1,
                                       points, 0);
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  // A null is cached as well, so a size that failed to open is not tried again and keeps returning
  // null.
  face->sizes[pixelHeight] = font;
  return font;
}

}  // namespace engine
