#pragma once
// Starts the ad layer once per run, after the first scene has loaded: the settings, then the
// scheduler with its bridge and UI host, and on a desktop without the phone's side the stand-in ad
// panel that answers for it.
#include <optional>

#include "ads/ad_data.h"

namespace engine {
class Scene;
}
class QelAdManager;

class QelInit {
 public:
  // The settings asset; one error line and the defaults when it is missing or malformed.
  static QelAdEditor LoadSettings();
  // `channel` replaces the settings' channel for this run. A second call returns the scheduler of the
  // first.
  static QelAdManager* AdManageInit(engine::Scene& scene, std::optional<Channel> channel = std::nullopt);
};
