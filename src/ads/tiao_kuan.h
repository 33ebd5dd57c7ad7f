#pragma once
// The terms-consent panel: shown over the menu on every start until the player accepts the privacy
// policy and the user agreement once ("tongyi" = 1 in the store); refusing leaves the game. Its two
// links open the pages' addresses, which are settings of the panel's template.
#include <string>

#include "engine/scene/component.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class TiaoKuan : public engine::Component {
 public:
  static constexpr const char* kTemplate = "ui/terms.json";
  static constexpr const char* kAccepted = "tongyi";

  std::string privacyUrl;
  std::string agreementUrl;

  // Opens the privacy-policy page, the user-agreement page; accepts; refuses.
  void OpenYinSi();
  void OpenYongHu();
  void TongYi();
  void BuTongYi();

  void OnStart() override;
  // Keeps the keys on the panel while it is up, in front of panels that open behind it.
  void OnFrame() override;
  // The four operations by name, as the panel's buttons send them.
  void OnMessage(const std::string& method, const std::string& text) override;
};

// Puts the consent panel from its template over `parent` (the menu); null when the template is missing.
engine::GameObject* BuildTermsPanel(engine::Scene& scene, engine::GameObject* parent);
