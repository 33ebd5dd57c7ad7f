#pragma once
// Opening a web address in the system's browser (SDL_OpenURL: the desktop's browser, or an intent on a
// phone). A run may hand the addresses elsewhere instead: a headless run logs them, a test records them.
#include <functional>
#include <string>

namespace engine {

// Takes the address; false when it could not be opened.
using WebPageOpener = std::function<bool(const std::string& url)>;

// Replaces the opener for the whole program; an empty one puts the system's browser back.
void SetWebPageOpener(WebPageOpener opener);

// Opens an http or https address; anything else is refused with one error line, and so is an address
// the opener could not open. True when it was handed on.
bool OpenWebPage(const std::string& url);

}  // namespace engine
