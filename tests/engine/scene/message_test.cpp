// Messages to scene objects by name: posted from any thread, delivered on the main thread at the
// start of the next frame, each once and in each sender's order.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/app/engine.h"

using namespace engine;

namespace {

struct Inbox : Component {
  std::vector<std::pair<std::string, std::string>> got;
  std::thread::id thread;
  int framesSeen = 0;
  int frameOfFirst = -1;
  void OnFrame() override { ++framesSeen; }
  void OnMessage(const std::string& method, const std::string& text) override {
    if (frameOfFirst < 0) frameOfFirst = framesSeen;
    thread = std::this_thread::get_id();
    got.emplace_back(method, text);
  }
};

TEST(Messages, ReachTheNamedObjectAtTheStartOfTheNextFrame) {
  Engine eng;
  auto* inbox = eng.scene().CreateObject("SDKManager")->AddComponent<Inbox>();
  eng.StepFrame();
  eng.messages().Post({"SDKManager", "onAdReady", "{}"});
  eng.messages().Post({"Nobody", "onAdReady", "{}"});  // dropped, not kept for later
  EXPECT_TRUE(inbox->got.empty());
  eng.StepFrame();
  ASSERT_EQ(inbox->got.size(), 1u);
  EXPECT_EQ(inbox->got[0].first, "onAdReady");
  EXPECT_EQ(inbox->frameOfFirst, 1);  // before that frame's own callbacks
  EXPECT_EQ(eng.messages().size(), 0u);
}

TEST(Messages, FromManyThreadsEachArrivesOnceInItsSendersOrder) {
  Engine eng;
  auto* inbox = eng.scene().CreateObject("SDKManager")->AddComponent<Inbox>();
  constexpr int kThreads = 4, kEach = 2500;
  constexpr size_t kAll = size_t{kThreads} * kEach;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t)
    senders.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) eng.messages().Post({"SDKManager", std::to_string(t), std::to_string(i)});
    });
  // Frames run while the senders post.
  for (int frame = 0; frame < 1000000 && inbox->got.size() < kAll; ++frame) {
    eng.StepFrame();
    std::this_thread::yield();
  }
  for (auto& s : senders) s.join();
  eng.StepFrame();
  ASSERT_EQ(inbox->got.size(), kAll);
  EXPECT_EQ(inbox->thread, std::this_thread::get_id());
  std::vector<int> next(kThreads, 0);
  for (auto& [sender, seq] : inbox->got) EXPECT_EQ(std::stoi(seq), next[std::stoi(sender)]++);
}

}  // namespace
