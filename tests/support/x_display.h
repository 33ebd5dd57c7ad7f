#pragma once
// Running the program in a real window for tests: a private Xvfb display, child processes ended when
// their handle goes, and pixels of PNG screenshots.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

bool HaveTool(const std::string& name);

// A child process, ended (TERM, then KILL) by its pid when the handle goes.
struct Child {
  pid_t pid = -1;
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { End(); }
  void End();
  // Waits up to `seconds` for the child to exit by itself; its exit status, or -1.
  int Wait(double seconds);
};

// Spawns argv with extra environment entries; stdout and stderr go to `logFile`. `keepFd`, if not -1,
// is passed to the child as fd 3.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const std::string& logFile,
            int keepFd = -1);

// Runs a shell command and returns what it printed (empty on failure).
std::string Capture(const std::string& cmd);

std::string ReadFile(const std::string& path);

// A fresh Xvfb server on a free display; empty display() when it did not start.
class XDisplay {
 public:
  explicit XDisplay(const std::string& logFile, const std::string& screen = "1920x1080x24");
  const std::string& display() const { return display_; }
  // "DISPLAY=:n timeout 30 " for shell commands against this display.
  std::string Prefix() const { return "DISPLAY=" + display_ + " timeout 30 "; }

 private:
  Child server_;
  std::string display_;
};

// The id of the first visible window named exactly `name`, or empty; and its size.
std::string FindWindow(const XDisplay& x, const std::string& name);
bool WindowSize(const XDisplay& x, const std::string& id, int* w, int* h);

struct Rgb {
  int r = -1, g = -1, b = -1;
};

// One pixel of a PNG.
std::optional<Rgb> PixelOf(const std::string& png, int x, int y);
// How many pixels of a PNG are within `tol` of a colour on every channel; -1 when it cannot be read.
long CountNear(const std::string& png, Rgb colour, int tol);
bool Near(const std::optional<Rgb>& c, int r, int g, int b, int tol = 8);

}  // namespace testsupport
