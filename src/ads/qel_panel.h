#pragma once
// The SDK's two compliance panels (privacy policy, age-appropriateness tips) and their looks. A look
// asset holds, per panel, its text, background and close pictures, the margins of its text area and
// the text colour; each channel the stores ask it for has a look of its own, the rest share the
// panel's default one. A panel fits itself to the UI host's canvas when it is made.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/qel_global.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class UILabel;
class UISprite;
class Widget;
}  // namespace engine

enum class QelWordColor { BLACK = 0, WHITE = 1 };

// A picture of the atlas at its native size: the sprites are drawn by the program, so the size a
// picture has is part of the look.
struct QelPicture {
  std::string sprite;
  engine::Vec2 size;
  engine::Color color = engine::Color::White();
};

struct QelPanelConfig {
  std::string content;
  QelPicture close;
  QelPicture panel;
  int top = 0, bottom = 0, right = 0, left = 0;  // canvas units
  QelWordColor color = QelWordColor::BLACK;

  // The look of panel `part` ("privacy", "age") in a look asset; nullopt with one error line naming
  // the file and what is wrong when it is missing or not a whole look.
  static std::optional<QelPanelConfig> Load(const std::string& resource, const std::string& part);
  // The same from JSON already read; nullopt with what is wrong in *error.
  static std::optional<QelPanelConfig> FromJson(const nlohmann::json& look, std::string* error);
};

class QelPanel : public engine::Component {
 public:
  std::vector<QelPanelConfig> configs;  // HUAWEI, XIAOMI, VIVO, OPPO, P_4399
  QelPanelConfig config;                // every other channel
  engine::Ref<engine::UILabel> content;
  engine::Ref<engine::UISprite> panel;
  engine::Ref<engine::UISprite> close;

  // The look for a channel: its entry of `configs`, else `config`.
  const QelPanelConfig& LookFor(Channel channel) const;
  // Chooses the look by the active channel and fits the background to the host's canvas.
  void Adapt();
  // Turns the main camera back on and hides the panel.
  void ClosePanel();
  void OnMessage(const std::string& method, const std::string& text) override;

 protected:
  // Insets `w` inside its parent by the look's margins.
  void Inset(engine::Widget* w) const;
};

class QelPrivacyPolicy : public QelPanel {
 public:
  engine::Ref<engine::Widget> maskView;  // the scroll area of the policy text
  void OnCreate() override;
};

class QelAgeAppropriate : public QelPanel {
 public:
  void OnCreate() override;
};
