#include "app/ad_hooks.h"

#include "ads/qel_ad_manager.h"
#include "ads/qel_init.h"
#include "ads/qel_test_ads.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "game/game.h"

namespace app {

namespace {
// Sits through the stand-in ads: a reward video to its end, any other ad for a moment (real time).
class AdViewer : public engine::Component {
 public:
  static constexpr float kLookSeconds = 1.0f;

  void OnFrame() override {
    // Looked up by name only when the one found last has gone, left or been switched off: a look-up
    // walks every object of the scene, every frame.
    QelTestAds* ads = ads_.get();
    const engine::GameObject* o = ads ? ads->gameObject() : nullptr;
    if (!o || !o->activeInHierarchy() || o->isDestroying() || o->name != QelTestAds::kObjectName) {
      ads = QelTestAds::Instance();
      ads_ = ads;
    }
    if (!ads) return;
    if (ads->rewardVideoOpen()) {
      if (ads->videoLeft() <= 0) ads->CloseRewardVideo();
      return;
    }
    const bool open = (ads->interstitial && ads->interstitial->activeSelf()) ||
                      (ads->nativeInterstitial && ads->nativeInterstitial->activeSelf()) ||
                      (ads->fullVideo && ads->fullVideo->activeSelf());
    if (!open) {
      looked_ = 0;
      return;
    }
    looked_ += engine::Time::Current().unscaledDeltaTime();
    if (looked_ < kLookSeconds) return;
    looked_ = 0;
    ads->CloseInterstitial();
    ads->CloseNativeInterstitial();
    ads->CloseFullVideo();
  }

 private:
  float looked_ = 0;
  engine::Ref<QelTestAds> ads_;
};
}  // namespace

bool FightInProgress() {
  const Game* g = Game::instance;
  return g && g->HasMatchPlayers() && !g->HoldsPlayers() && !g->postGameShown && g->resultKey.empty() &&
         engine::Time::Current().timeScale > 0;
}

void StartAds(engine::Scene& scene, std::optional<Channel> channel) {
  if (QelAdManager* ads = QelInit::AdManageInit(scene, channel)) ads->fightTest = FightInProgress;
}

void AddAdViewer(engine::Scene& scene) {
  engine::GameObject* o = scene.CreateObject("AdViewer");
  o->AddComponent<AdViewer>();
  scene.DontDestroyOnLoad(o);
}

}  // namespace app
