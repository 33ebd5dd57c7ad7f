// The cheap look for a GPU that picks the window's renderer: a render node, not any device file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/window/window.h"

namespace {

namespace fs = std::filesystem;

TEST(HaveGpu, ARenderNodeIsAGpuAndNothingElseIs) {
#if !defined(__linux__) || defined(__ANDROID__)
  GTEST_SKIP() << "only Linux looks for render nodes";
#endif
  struct Case {
    const char* what;
    std::vector<std::string> files;  // under the folder; none: no folder at all
    bool folder, gpu;
  };
  const std::vector<Case> cases = {
      {"no folder (a container, a VM without a GPU)", {}, false, false},
      {"an empty folder", {}, true, false},
      {"a display card alone (no node to render on)", {"card0", "by-path"}, true, false},
      {"a render node", {"card0", "renderD128"}, true, true},
      {"a second GPU's node", {"card1", "renderD129"}, true, true},
  };
  const fs::path root = fs::path(STICKBRAWL_TEST_TMP) / "have_gpu";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root);
    const fs::path dri = root / "dri";
    if (c.folder) fs::create_directories(dri);
    for (const std::string& f : c.files) std::ofstream(dri / f).put('x');
    EXPECT_EQ(engine::HaveGpu(dri.string()), c.gpu);
  }
  fs::remove_all(root);
}

}  // namespace
