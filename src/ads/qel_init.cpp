#include "ads/qel_init.h"

#include "ads/qel_ad_manager.h"
#include "ads/qel_test_ads.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

QelAdEditor QelInit::LoadSettings() {
  QelAdEditor editor;
  // Ads are no reason to end a run: without the settings the defaults serve.
  if (!engine::Resources::Exists(QelAdManager::kSettings)) {
    engine::Log::Error(std::string(QelAdManager::kSettings) + ".json is missing; the ad settings' defaults are used");
    return editor;
  }
  std::optional<std::string> text = engine::Resources::LoadText(QelAdManager::kSettings);
  if (!text) return editor;  // the resources said why
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  // This reason stands when the text does not parse; otherwise the settings' own parser gets to
  // replace it.
  std::string why = "is not valid JSON";
  std::optional<QelAdEditor> read;
  if (!j.is_discarded()) read = QelAdEditor::Parse(j, &why);
  if (!read) {
    engine::Log::Error(std::string(QelAdManager::kSettings) + ".json skipped: " + why +
                       "; the ad settings' defaults are used");
    return editor;
  }
  return *read;
}

QelAdManager* QelInit::AdManageInit(engine::Scene& scene, std::optional<Channel> channel) {
  struct InitFlag {
    bool isInit = false;
  };
  if (QelAdManager* there = QelAdManager::Instance()) return there;
  InitFlag& flag = scene.Registry<InitFlag>();
  // A start is tried once per registry: if the scheduler has gone since, the caller gets null, not
  // a new one.
  if (flag.isInit) return nullptr;
  flag.isInit = true;
  QelAdEditor editor = LoadSettings();
  if (channel) editor.channel = *channel;
  engine::Engine* e = scene.engine();
  // The panel must exist before Setup, which initialises the ad units: without a phone's side or a
  // panel, the bridge drops those calls.
  if (!e || !e->platformSide()) QelTestAds::Create(scene);
  engine::GameObject* obj = scene.CreateObject(QelAdManager::kObjectName);
  auto* ads = obj->AddComponent<QelAdManager>();
  ads->Setup(editor);
  return ads;
}
