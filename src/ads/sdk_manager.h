#pragma once
// The channel bridge the screens call at fixed moments (results, next level, replay, panels). On a
// desktop there is no channel SDK: the hooks do nothing but keep a list of the latest calls for tests.
#include <cstdint>
#include <string>
#include <vector>

class SDKManager {
 public:
  struct Call {
    std::string method;
    int type = 0, id = 0;
    bool operator==(const Call&) const = default;
  };

  // The running engine's instance: each engine keeps its own, so a test's engine never sees the calls
  // of another. A plain one stands in when no engine runs.
  static SDKManager* GetInstance();
  static SDKManager* instance() { return GetInstance(); }

  bool isGame = false;   // a game-check object is active
  bool isPanel = false;  // a checked panel is shown
  int gameC = 0;         // shown in the results line

  void AdShowRequest_Game(int Type, int ID);
  void ShowPatch();
  void ClosePatch();
  void JieSuanAD();
  // Leaves the game (asks the engine to quit after this frame).
  void Quit_Game();

  // The latest kMaxCalls calls, oldest first: a long session calls at every result screen.
  static constexpr size_t kMaxCalls = 256;
  const std::vector<Call>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

 private:
  void Record(Call call);
  std::vector<Call> calls_;
};
