#pragma once
// The channel SDK's bridge, which the screens call at fixed moments (results, next level, replay,
// panels, leaving the game). Most hooks are empty in this game; leaving the game, the results line,
// the channel SDK's toast and its callbacks' log lines are what they do. The phone's activity is the
// engine's platform side; without one the calls that need it go nowhere. The latest calls are kept
// for tests.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class PlatformSide;
}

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

  static constexpr const char* kNotReadyToast = "广告未准备好，请稍后再试";

  int coinTimes = 0;
  std::string videoState;          // shown in the click and completion log lines
  std::string symbol = "TOUTIAO";  // the channel SDK's name
  std::array<std::string, 4> adnum_1, adnum_2;
  bool isPanel = false;  // a checked panel is shown
  int bannerId = 0;
  bool isCloseBaner = false;
  bool isGame = false;  // a game-check object is active
  float timerFull = 0, timerFloat = 0;
  int gameC = 0;  // shown in the results line
  int twiceShow = 0;

  void AdShowRequest_Game(int Type, int ID);
  void ShowPatch();
  void ClosePatch();
  void JieSuanAD();
  // On the phone: asks the activity ("onQuitGame"), which decides about leaving. Elsewhere: quits.
  void Quit_Game();
  // The channel SDK's own toast.
  void ShowToast(const std::string& msg);
  void ShowB();
  void Login();
  // `Method` on the activity `ao` with the unit's id, the account, the gravity and the limit.
  void InitializeAds(const std::string& Method, engine::PlatformSide* ao, const std::string& adId,
                     const std::string& openId, int gravity, int limit);
  void InitializeAdsNew(const std::string& Method, const std::string& adId, const std::string& openId, int gravity,
                        int limit);

  // The channel SDK's callbacks.
  void onAdReady(const std::string& obj);
  void onAdShow(const std::string& obj);
  void onAdClick(const std::string& obj);
  void onAdComplete(const std::string& obj);
  void onAdClose(const std::string& obj);
  void onAdFailed(const std::string& obj);

  // The latest kMaxCalls calls, oldest first: a long session calls at every result screen.
  static constexpr size_t kMaxCalls = 256;
  const std::vector<Call>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

 private:
  void Record(Call call);
  std::vector<Call> calls_;
};
