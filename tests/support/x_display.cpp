/*
 * Starts child processes for tests, gives them a private X server, and reads back windows and
 * screenshot pixels. Spawn launches both that server and the programs under test, and the pid it
 * returns is kept in a Child, which ends and reaps the process. XDisplay must be constructed
 * first, because its Prefix() puts the display number in front of the xdotool commands that the
 * window queries run through Capture. The pixel functions need no display: each loads its PNG
 * afresh.
 */
#include "support/x_display.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/fresh_store.h"

extern char** environ;

namespace testsupport {

bool HaveTool(const std::string& name) { return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0; }

// Polls 50 times at 40 ms, so a child has about 2 s to leave after SIGTERM before SIGKILL. Setting
// pid to -1 once it is reaped makes a second call, or the destructor, do nothing.
void Child::End() {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

int Child::Wait(double seconds) {
  if (pid <= 0) return -1;
  int status = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // On a timeout pid is kept, so the child still runs and End can stop it later. Death by a signal
  // also gives -1, but then pid is already cleared.
  return -1;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const std::string& logFile,
            int keepFd) {
  // Does nothing for a command line without --prefs, such as the Xvfb one.
  AcceptTermsInFreshStore(args);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  // These pointers lead into the strings of args and env, so neither may change until the spawn
  // call is done.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // Must follow the open on fd 1, since stderr becomes a copy of it.
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  if (keepFd >= 0) posix_spawn_file_actions_adddup2(&fa, keepFd, 3);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

std::string Capture(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

XDisplay::XDisplay(const std::string& logFile, const std::string& screen) {
  // Xvfb picks a free display itself and writes its number on fd 3 once it is ready.
  int fds[2];
  if (pipe(fds) != 0) return;
  server_.pid = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, {}, logFile, fds[1]);
  // With the parent's write end closed, read reports end of file if the server dies, instead of
  // waiting out the poll.
  close(fds[1]);
  std::string number;
  pollfd pfd{fds[0], POLLIN, 0};
  // The 15 s limit applies to each byte, not to the whole number.
  while (server_.pid > 0 && number.find('\n') == std::string::npos && poll(&pfd, 1, 15000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    number += c;
  }
  close(fds[0]);
  // Only a finished line counts: "99\n" becomes ":99", while "9" without its newline leaves
  // display_ empty.
  if (!number.empty() && number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
}

std::string FindWindow(const XDisplay& x, const std::string& name) {
  // --sync waits for the window to appear, and the timeout in Prefix() bounds that wait.
  std::string id = Capture(x.Prefix() + "xdotool search --sync --onlyvisible --name '^" + name +
                           "$' 2>/dev/null | head -1");
  return id.substr(0, id.find('\n'));
}

bool WindowSize(const XDisplay& x, const std::string& id, int* w, int* h) {
  std::string geometry = Capture(x.Prefix() + "xdotool getwindowgeometry --shell " + id);
  *w = *h = 0;
  for (std::string line; !geometry.empty();) {
    line = geometry.substr(0, geometry.find('\n'));
    // The extra 1 takes the newline; on a last line without one, erase stops at the end of the
    // string.
    geometry.erase(0, line.size() + 1);
    if (line.rfind("WIDTH=", 0) == 0) *w = std::atoi(line.c_str() + 6);
    if (line.rfind("HEIGHT=", 0) == 0) *h = std::atoi(line.c_str() + 7);
  }
  return *w > 0 && *h > 0;
}

namespace {
// Converts to three bytes per pixel in R, G, B order, which the callers' x * 3 relies on. The
// caller frees the surface.
SDL_Surface* LoadRgb(const std::string& png) {
  SDL_Surface* raw = IMG_Load(png.c_str());
  if (!raw) return nullptr;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(raw);
  return s;
}
}  // namespace

std::optional<Rgb> PixelOf(const std::string& png, int x, int y) {
  SDL_Surface* s = LoadRgb(png);
  if (!s) return std::nullopt;
  std::optional<Rgb> out;
  if (x >= 0 && y >= 0 && x < s->w && y < s->h) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 3;
    out = Rgb{p[0], p[1], p[2]};
  }
  SDL_FreeSurface(s);
  return out;
}

long CountNear(const std::string& png, Rgb c, int tol) {
  SDL_Surface* s = LoadRgb(png);
  if (!s) return -1;
  long n = 0;
  for (int y = 0; y < s->h; ++y) {
    // Rows are stepped by pitch because they may be padded beyond w * 3 bytes.
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      const Uint8* p = row + x * 3;
      n += std::abs(p[0] - c.r) <= tol && std::abs(p[1] - c.g) <= tol && std::abs(p[2] - c.b) <= tol;
    }
  }
  SDL_FreeSurface(s);
  return n;
}

bool Near(const std::optional<Rgb>& c, int r, int g, int b, int tol) {
  return c && std::abs(c->r - r) <= tol && std::abs(c->g - g) <= tol && std::abs(c->b - b) <= tol;
}

}  // namespace testsupport
