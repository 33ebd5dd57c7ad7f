#pragma once
// The program's two fonts: one for Latin text and one that also has Chinese, Japanese and Korean
// glyphs. SDL_ttf has no fallback between fonts, so a whole string is drawn in one of them: the CJK
// font when the string has any CJK character. Either file may stand in for the other; with neither,
// one error line is logged and text draws nothing.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct FontFiles {
  std::string latin;
  std::string cjk;  // a .ttc is opened at face 0
};

// Looks in each folder for the usual font files: assets/fonts first, then the system's.
FontFiles FindFonts(const std::vector<std::string>& folders = {});
const std::vector<std::string>& DefaultFontFolders();

// True when the UTF-8 text has a character only the CJK font can show.
bool HasCjk(std::string_view utf8);

class Fonts {
 public:
  // The process's fonts (found on first use).
  static Fonts& Get();
  ~Fonts();

  // Replaces the font files (tests, or a game that ships its own); closes what was open.
  void SetFiles(FontFiles files);
  const FontFiles& files() const { return files_; }
  // Bumped whenever the files change, so caches built on the old fonts can be dropped.
  int generation() const { return generation_; }

  // A font whose lines are `pixelHeight` pixels apart; null when there is no font at all.
  TTF_Font* Font(bool cjk, int pixelHeight);
  bool available();
  // The characters of the UTF-8 text that the font it is drawn in has no glyph for (each once, in
  // order; blanks and line breaks are not drawn, so never missing). Everything when there is no font.
  std::u32string MissingGlyphs(std::string_view utf8);

 private:
  Fonts();
  struct Face {
    std::string path;
    std::vector<unsigned char> data;
    float lineSkipPerPoint = 0;  // line distance in pixels per point of size
    bool tried = false;
    bool ok = false;
    std::map<int, TTF_Font*> sizes;
  };
  Face* Load(Face& f);
  void Close();

  FontFiles files_;
  Face latin_, cjk_;
  bool reportedNone_ = false;
  bool reportedNoCjk_ = false;
  int generation_ = 0;
};

}  // namespace engine
