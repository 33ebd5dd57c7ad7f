// The demo in a real window under Xvfb: a click on its button (sent by xdotool as the X server's
// pointer events) slides the panel in, as seen in a screenshot of the window.
#include <gtest/gtest.h>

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
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/demo_scene.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A child process, ended (TERM, then KILL) by its pid when the handle goes.
struct Child {
  pid_t pid = -1;
  ~Child() { End(); }
  void End() {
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
};

// Spawns argv with extra environment entries; stdout and stderr go to `logFile`. `keepFd`, if not -1,
// is passed to the child as fd 3.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const std::string& logFile,
            int keepFd = -1) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  if (keepFd >= 0) posix_spawn_file_actions_adddup2(&fa, keepFd, 3);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

// Runs a shell command and returns what it printed (empty on failure).
std::string Capture(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

struct Rgb {
  int r = -1, g = -1, b = -1;
};

// One pixel of a PNG.
std::optional<Rgb> PixelOf(const std::string& png, int x, int y) {
  SDL_Surface* raw = IMG_Load(png.c_str());
  if (!raw) return std::nullopt;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(raw);
  if (!s) return std::nullopt;
  std::optional<Rgb> out;
  if (x >= 0 && y >= 0 && x < s->w && y < s->h) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 3;
    out = Rgb{p[0], p[1], p[2]};
  }
  SDL_FreeSurface(s);
  return out;
}

bool Near(const std::optional<Rgb>& c, int r, int g, int b, int tol = 8) {
  return c && std::abs(c->r - r) <= tol && std::abs(c->g - g) <= tol && std::abs(c->b - b) <= tol;
}

TEST(DemoWindow, ClickingTheButtonSlidesThePanelIn) {
  for (const char* tool : {"Xvfb", "xdotool", "import"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed (xvfb, xdotool, imagemagick)";
  if (!fs::exists(STICKBRAWL_BINARY)) GTEST_SKIP() << "build the stickbrawl program first: " << STICKBRAWL_BINARY;

  fs::path dir = fs::path(STICKBRAWL_TEST_TMP) / "demo_window";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string log = (dir / "log.txt").string();

  // Xvfb picks a free display itself and writes its number on fd 3 once it is ready.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Child xvfb;
  xvfb.pid = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, {}, log, fds[1]);
  close(fds[1]);
  ASSERT_GT(xvfb.pid, 0);
  std::string number;
  pollfd pfd{fds[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && poll(&pfd, 1, 15000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    number += c;
  }
  close(fds[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start; see " << log;
  std::string display = ":" + number.substr(0, number.find('\n'));
  std::string x = "DISPLAY=" + display + " timeout 30 ";

  Child game;
  game.pid = Spawn({STICKBRAWL_BINARY, "--demo", "--prefs", (dir / "prefs.db").string()},
                   {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"}, log);
  ASSERT_GT(game.pid, 0);

  std::string id = Capture(x + "xdotool search --sync --onlyvisible --name '^stickbrawl$' 2>/dev/null | head -1");
  id = id.substr(0, id.find('\n'));
  ASSERT_FALSE(id.empty()) << "no window appeared; see " << log;
  std::string geometry = Capture(x + "xdotool getwindowgeometry --shell " + id);
  int w = 0, h = 0;
  for (std::string line; !geometry.empty();) {
    line = geometry.substr(0, geometry.find('\n'));
    geometry.erase(0, line.size() + 1);
    if (line.rfind("WIDTH=", 0) == 0) w = std::stoi(line.substr(6));
    if (line.rfind("HEIGHT=", 0) == 0) h = std::stoi(line.substr(7));
  }
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  // Where canvas points land in the window: the canvas is fitted and centred.
  float scale = std::min(w / 1920.0f, h / 1080.0f);
  auto toWindow = [&](float cx, float cy) {
    return std::pair<int, int>{static_cast<int>((w - 1920 * scale) / 2 + cx * scale),
                               static_cast<int>((h - 1080 * scale) / 2 + cy * scale)};
  };
  auto [px, py] = toWindow(app::kDemoPanelProbeX, app::kDemoPanelProbeY);
  auto [corner_x, corner_y] = toWindow(20, 20);
  std::string shot = (dir / "shot.png").string();
  auto grab = [&] { return Capture(x + "import -window " + id + " " + shot + " 2>&1"), fs::exists(shot); };

  // Wait until the demo draws (its background in a corner), and see that the panel is not in yet.
  bool drawing = false;
  for (auto until = Clock::now() + std::chrono::seconds(20); !drawing && Clock::now() < until;) {
    if (grab()) drawing = Near(PixelOf(shot, corner_x, corner_y), 34, 40, 52);
    if (!drawing) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_TRUE(drawing) << "the demo never drew its background; see " << log;
  EXPECT_FALSE(Near(PixelOf(shot, px, py), app::kDemoPanelR, app::kDemoPanelG, app::kDemoPanelB))
      << "the panel waits below the screen until the button is clicked";

  auto [bx, by] = toWindow(app::kDemoButtonX, app::kDemoButtonY);
  Capture(x + "xdotool mousemove --window " + id + " " + std::to_string(bx) + " " + std::to_string(by) + " click 1");

  bool panelIn = false;
  std::optional<Rgb> seen;
  for (auto until = Clock::now() + std::chrono::seconds(15); !panelIn && Clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!grab()) continue;
    seen = PixelOf(shot, px, py);
    panelIn = Near(seen, app::kDemoPanelR, app::kDemoPanelG, app::kDemoPanelB);
  }
  EXPECT_TRUE(panelIn) << "panel pixel at " << px << "," << py << " is " << (seen ? seen->r : -1) << ","
                       << (seen ? seen->g : -1) << "," << (seen ? seen->b : -1) << "; last screenshot " << shot;

  // A quit request (SDL turns SIGTERM into one, as it does a closed window) ends the program cleanly.
  kill(game.pid, SIGTERM);
  int status = -1;
  for (int i = 0; i < 100 && waitpid(game.pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (WIFEXITED(status)) {
    game.pid = -1;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  } else {
    ADD_FAILURE() << "the program did not end on a quit request";
  }
  if (!HasFailure()) fs::remove_all(dir);
}

// Runs the program to its end; its exit status, or -1.
int RunToEnd(const std::vector<std::string>& args, const std::string& log) {
  pid_t pid = Spawn(args, {"SDL_AUDIODRIVER=dummy"}, log);
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string ReadFile(const fs::path& p) {
  std::string out;
  if (FILE* f = std::fopen(p.c_str(), "rb")) {
    char buf[65536];
    while (size_t n = std::fread(buf, 1, sizeof buf, f)) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

TEST(DemoHeadless, ScreenshotsOfOneSeedAreByteIdentical) {
  if (!fs::exists(STICKBRAWL_BINARY)) GTEST_SKIP() << "build the stickbrawl program first: " << STICKBRAWL_BINARY;
  fs::path dir = fs::path(STICKBRAWL_TEST_TMP) / "demo_headless";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string log = (dir / "log.txt").string();
  auto shoot = [&](const std::string& name, const std::string& seed) {
    // No --frames: the run ends once its picture is taken.
    return RunToEnd({STICKBRAWL_BINARY, "--headless", "--demo", "--seed", seed, "--screenshot", (dir / name).string(),
                     "--at-frame", "150", "--prefs", (dir / "prefs.db").string()},
                    log);
  };
  ASSERT_EQ(shoot("a.png", "5"), 0) << ReadFile(log);
  ASSERT_EQ(shoot("b.png", "5"), 0) << ReadFile(log);
  ASSERT_EQ(shoot("c.png", "6"), 0) << ReadFile(log);
  std::string a = ReadFile(dir / "a.png");
  ASSERT_GT(a.size(), 10000u);
  EXPECT_EQ(a, ReadFile(dir / "b.png")) << "falling bodies, particles and text, the same on every run";
  EXPECT_NE(a, ReadFile(dir / "c.png")) << "another seed drops other bodies";
  // The canvas at full size; the button where the window test clicks it.
  auto button = PixelOf((dir / "a.png").string(), static_cast<int>(app::kDemoButtonX) - 150, static_cast<int>(app::kDemoButtonY));
  EXPECT_TRUE(Near(button, 250, 158, 56, 12)) << (button ? button->r : -1) << "," << (button ? button->g : -1) << ","
                                              << (button ? button->b : -1);
  EXPECT_FALSE(PixelOf((dir / "a.png").string(), 1920, 1080));
  EXPECT_TRUE(PixelOf((dir / "a.png").string(), 1919, 1079));
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
