// The demo in a real window under Xvfb: a click on its button (sent by xdotool as the X server's
// pointer events) slides the panel in, as seen in a screenshot of the window.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/demo_scene.h"
#include "support/x_display.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace testsupport;

TEST(DemoWindow, ClickingTheButtonSlidesThePanelIn) {
  for (const char* tool : {"Xvfb", "xdotool", "import"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed (xvfb, xdotool, imagemagick)";
  if (!fs::exists(STICKBRAWL_BINARY)) GTEST_SKIP() << "build the stickbrawl program first: " << STICKBRAWL_BINARY;

  fs::path dir = fs::path(STICKBRAWL_TEST_TMP) / "demo_window";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string log = (dir / "log.txt").string();

  XDisplay xd(log);
  ASSERT_FALSE(xd.display().empty()) << "Xvfb did not start; see " << log;
  const std::string& display = xd.display();
  std::string x = xd.Prefix();

  Child game;
  game.pid = Spawn({STICKBRAWL_BINARY, "--demo", "--prefs", (dir / "prefs.db").string()},
                   {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"}, log);
  ASSERT_GT(game.pid, 0);

  std::string id = FindWindow(xd, "stickbrawl");
  ASSERT_FALSE(id.empty()) << "no window appeared; see " << log;
  int w = 0, h = 0;
  ASSERT_TRUE(WindowSize(xd, id, &w, &h));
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
  Child c;
  c.pid = Spawn(args, {"SDL_AUDIODRIVER=dummy"}, log);
  return c.Wait(300);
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
  std::string a = ReadFile((dir / "a.png").string());
  ASSERT_GT(a.size(), 10000u);
  EXPECT_EQ(a, ReadFile((dir / "b.png").string())) << "falling bodies, particles and text, the same on every run";
  EXPECT_NE(a, ReadFile((dir / "c.png").string())) << "another seed drops other bodies";
  // The canvas at full size; the button where the window test clicks it.
  auto button = PixelOf((dir / "a.png").string(), static_cast<int>(app::kDemoButtonX) - 150,
                        static_cast<int>(app::kDemoButtonY));
  EXPECT_TRUE(Near(button, 250, 158, 56, 12))
      << (button ? button->r : -1) << "," << (button ? button->g : -1) << "," << (button ? button->b : -1);
  EXPECT_FALSE(PixelOf((dir / "a.png").string(), 1920, 1080));
  EXPECT_TRUE(PixelOf((dir / "a.png").string(), 1919, 1079));
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
