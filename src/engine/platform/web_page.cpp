/*
 * Checks an address, then hands it to the replaceable opener or, when none is set, to SDL. The
 * opener is one process-wide object behind a mutex, which is held only while the opener is set or
 * copied.
 */
#include "engine/platform/web_page.h"

#include <SDL.h>

#include <mutex>

#include "engine/core/log.h"

namespace engine {

namespace {
struct Opener {
  std::mutex mutex;
  WebPageOpener opener;
};
Opener& TheOpener() {
  static Opener o;
  return o;
}

bool SystemBrowser(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  Log::Error("web page: the system cannot open " + url + " (" + SDL_GetError() + ")");
  return false;
}

// Only a plain web address goes to the browser: a file: or javascript: address from data would not.
bool IsWebAddress(const std::string& url) {
  const std::string lower = [&] {
    std::string s = url.substr(0, 8);
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
  }();
  const bool scheme = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
  if (!scheme || url.size() > 2048) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return url.size() > (lower.rfind("https://", 0) == 0 ? 8u : 7u);
}
}  // namespace

void SetWebPageOpener(WebPageOpener opener) {
  Opener& o = TheOpener();
  std::lock_guard lock(o.mutex);
  o.opener = std::move(opener);
}

bool OpenWebPage(const std::string& url) {
  if (!IsWebAddress(url)) {
    Log::Error("web page: \"" + url.substr(0, 200) + "\" is no http or https address; not opened");
    return false;
  }
  WebPageOpener opener;
  {
    Opener& o = TheOpener();
    std::lock_guard lock(o.mutex);
    // Copied so that the call below runs without the lock; an opener that itself calls
    // SetWebPageOpener would otherwise lock this mutex twice.
    opener = o.opener;
  }
  Log::Info("web page: " + url);
  return opener ? opener(url) : SystemBrowser(url);
}

}  // namespace engine
