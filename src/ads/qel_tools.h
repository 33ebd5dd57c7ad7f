#pragma once
// The ad SDK's own UI host: an overlay canvas that survives scene loads, with the toasts and the
// privacy and age-tips panels the app stores ask for. Its canvas follows the screen's long side: a
// layout made for 1920 pixels keeps its size on longer screens by matching their height more.
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"

namespace engine {
class GameObject;
class Scene;
class UIRoot;
}  // namespace engine

class QelTools : public engine::Component {
 public:
  // The host's template among the assets.
  static constexpr const char* kTemplate = "ads/qel_tools.json";

  engine::Template privacyPolicy;
  engine::Ref<engine::GameObject> privacyPolicyObj;  // made on first use
  engine::Template AgeAppropriateTips;
  engine::Ref<engine::GameObject> AgeAppropriateTipsObj;
  engine::Template Toast;  // one toast: an object with a text widget; it stays and fades by itself
  int StartTime = 0;

  // The host of the running engine, or null before one was made.
  static QelTools* Instance();
  // Makes the host from its template (a second one removes itself); null when the template is missing.
  // A host added to an object in code takes its canvas and templates from that template as it is made.
  static QelTools* Create(engine::Scene& scene);
  // The canvas's width-or-height match for a screen: 1 - 1920 / its longer side, 0 up to 1920 pixels.
  static float CanvasMatch(engine::Vec2 screen);

  void ShowToast(const std::string& msg, int fontSize);
  void ShowPrivacyPolicy();
  void ShowAgeAppropriateTips();
  void OnMessage(const std::string& method, const std::string& text) override;

  void OnCreate() override;
  void OnFrame() override;

 private:
  static constexpr int kSortingOrder = 100;  // over every screen of the game
  void CompleteFromTemplate();
  engine::GameObject* ShowPanel(const engine::Template& from, engine::Ref<engine::GameObject>& instance);
  void FitCanvas();
  engine::Vec2 fittedTo_{-1, -1};
};
