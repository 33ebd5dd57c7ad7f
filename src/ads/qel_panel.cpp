/*
 * Reads the look of the ad layer's text panels from JSON and applies it to their widgets. Load
 * fetches a resource and picks one part of it, and FromJson checks that part field by field. When
 * a panel is created, Adapt settles on the look for the active channel and writes it to the
 * background, text and close button; Inset then applies the margins of that look. ClosePanel only
 * hides the panel, so the object can be shown again.
 */
#include "ads/qel_panel.h"

#include "ads/qel_tools.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

using engine::Vec2;

namespace {

// The error texts below spell out 4000 and 8000, so they must change together with these limits.
constexpr int kMaxMargin = 4000;
constexpr float kMaxPictureSide = 8000;

// "#RRGGBB" or "#RRGGBBAA".
std::optional<engine::Color> HexColour(const std::string& text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  // Alpha starts at 255, so a colour without its fourth byte is opaque.
  unsigned v[4] = {0, 0, 0, 255};
  // Each round reads two digits after the '#': a text of 7 characters gives three rounds, one of 9
  // gives four. For "#FF8000" the second round reads "80" as 8 * 16 + 0 = 128.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    unsigned byte = 0;
    for (char ch : text.substr(1 + i * 2, 2)) {
      int d = ch >= '0' && ch <= '9'   ? ch - '0'
              : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
              : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                       : -1;
      if (d < 0) return std::nullopt;
      byte = byte * 16 + static_cast<unsigned>(d);
    }
    v[i] = byte;
  }
  return engine::Color::FromBytes(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
                                  static_cast<uint8_t>(v[3]));
}

// `out` is filled as the checks pass, so after false it may be half written; FromJson then
// discards the whole config. `error` must not be null.
bool ReadPicture(const nlohmann::json& j, QelPicture& out, std::string* error, const std::string& name) {
  if (!j.is_object() || !j.contains("sprite") || !j["sprite"].is_string() || j["sprite"].get<std::string>().empty()) {
    *error = name + " needs a \"sprite\" name";
    return false;
  }
  out.sprite = j["sprite"].get<std::string>();
  const nlohmann::json* size = j.contains("size") ? &j["size"] : nullptr;
  if (!size || !size->is_array() || size->size() != 2 || !(*size)[0].is_number() || !(*size)[1].is_number()) {
    *error = name + ".size must be [width, height]";
    return false;
  }
  out.size = {(*size)[0].get<float>(), (*size)[1].get<float>()};
  // Written as a negated "in range" test, so that an infinity or a NaN fails as well.
  if (!(out.size.x > 0 && out.size.x <= kMaxPictureSide && out.size.y > 0 && out.size.y <= kMaxPictureSide)) {
    *error = name + ".size must be above 0 and at most 8000 on each side";
    return false;
  }
  // The colour is optional and the picture keeps its default without one, but a malformed colour
  // refuses the picture.
  if (j.contains("color")) {
    auto c = j["color"].is_string() ? HexColour(j["color"].get<std::string>()) : std::nullopt;
    if (!c) {
      *error = name + ".color must be a colour such as \"#FFFFFF\"";
      return false;
    }
    out.color = *c;
  }
  return true;
}

}  // namespace

// `error` must be non-null and empty on entry. The texts start with the field's name because Load
// puts the part's name and a dot before them.
std::optional<QelPanelConfig> QelPanelConfig::FromJson(const nlohmann::json& look, std::string* error) {
  if (!look.is_object()) {
    *error = "is not an object";
    return std::nullopt;
  }
  QelPanelConfig c;
  if (!look.contains("content") || !look["content"].is_string()) {
    *error = "content must be text";
    return std::nullopt;
  }
  c.content = look["content"].get<std::string>();
  if (!look.contains("close") || !ReadPicture(look["close"], c.close, error, "close")) {
    // ReadPicture has not run when the member is absent, so the error is still empty and gets its
    // text here. A more precise reason from ReadPicture is kept.
    if (error->empty()) *error = "close needs a picture";
    return std::nullopt;
  }
  if (!look.contains("panel") || !ReadPicture(look["panel"], c.panel, error, "panel")) {
    if (error->empty()) *error = "panel needs a picture";
    return std::nullopt;
  }
  for (auto [key, slot] : {std::pair{"top", &c.top}, std::pair{"bottom", &c.bottom}, std::pair{"right", &c.right},
                           std::pair{"left", &c.left}}) {
    const nlohmann::json* v = look.contains(key) ? &look[key] : nullptr;
    // A margin that is left out keeps its default.
    if (!v) continue;
    // The range is checked in 64 bits before the value is narrowed to int: 5000000000 is refused
    // here, where a 32-bit int would wrap it to 705032704.
    if (!v->is_number_integer() || v->get<int64_t>() < 0 || v->get<int64_t>() > kMaxMargin) {
      *error = std::string(key) + " must be a whole number from 0 to 4000";
      return std::nullopt;
    }
    *slot = v->get<int>();
  }
  if (look.contains("color")) {
    const nlohmann::json& v = look["color"];
    // The match is exact, so "black" or a value that is not text ends in the error below.
    if (v == "BLACK") {
      c.color = QelWordColor::BLACK;
    } else if (v == "WHITE") {
      c.color = QelWordColor::WHITE;
    } else {
      *error = "color must be BLACK or WHITE";
      return std::nullopt;
    }
  }
  return c;
}

// Every failure logs one error and gives nullopt, leaving the caller's look untouched.
std::optional<QelPanelConfig> QelPanelConfig::Load(const std::string& resource, const std::string& part) {
  auto fail = [&](const std::string& what) -> std::optional<QelPanelConfig> {
    engine::Log::Error("ads: panel look " + resource + ": " + what + "; the panel keeps its default look");
    return std::nullopt;
  };
  // Read as text: a broken look is this panel's loss, not a broken install.
  if (!engine::Resources::Exists(resource)) return fail("is missing");
  auto text = engine::Resources::LoadText(resource);
  if (!text) return fail("cannot be read");
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded()) return fail("is not JSON");
  if (!j.is_object() || !j.contains(part)) return fail("has no \"" + part + "\" look");
  std::string error;
  auto c = FromJson(j[part], &error);
  if (!c) return fail(part + "." + error);
  return c;
}

// `configs` is positional: its entries must follow the order of the cases below. A channel not
// listed, or one beyond the end of a shorter list, gets `config`; with three entries, index 3
// falls back that way.
const QelPanelConfig& QelPanel::LookFor(Channel channel) const {
  int index = -1;
  switch (channel) {
    case Channel::HUAWEI: index = 0; break;
    case Channel::XIAOMI: index = 1; break;
    case Channel::VIVO: index = 2; break;
    case Channel::OPPO: index = 3; break;
    case Channel::P_4399: index = 4; break;
    default: break;
  }
  return index >= 0 && index < static_cast<int>(configs.size()) ? configs[static_cast<size_t>(index)] : config;
}

void QelPanel::Adapt() {
  // The chosen look replaces `config` itself, which is where Inset reads its margins, so Adapt has
  // to run before Inset.
  config = LookFor(QelGlobal::GetChannel());
  // Under the host it lives as long as the host; only a panel of its own is kept by itself.
  if (!gameObject()->transform().parent()) gameObject()->scene().DontDestroyOnLoad(gameObject());
  if (panel) {
    panel->spriteName = config.panel.sprite;
    panel->color = config.panel.color;
    panel->width = config.panel.size.x;
    panel->height = config.panel.size.y;
    // Fitted to the host's canvas: a background smaller than most of the screen grows to it, a larger
    // one keeps its size. z stays 1: the canvas has no depth to flatten.
    Vec2 canvas{1920, 1080}, screen{1920, 1080};
    // Without a host or its UI root, the 1920 x 1080 defaults above stand in for both sizes.
    if (QelTools* host = QelTools::Instance())
      if (auto* root = host->gameObject()->GetComponent<engine::UIRoot>()) {
        canvas = root->canvasSize();
        screen = root->screenSize;
      }
    float s = 1;
    // A wide screen is fitted by height: on a canvas 1080 high the target is 0.85 * 1080 = 918, so
    // a panel 600 high gets s = 1.53. Otherwise, square screens included, width decides: on a
    // canvas 1080 wide the target is 864, and a panel 600 wide gets 1.44. The scale applies to
    // both axes, so the picture keeps its proportions.
    if (screen.y < screen.x) {
      if (config.panel.size.y < 0.85f * canvas.y) s = 0.85f * canvas.y / config.panel.size.y;
    } else if (config.panel.size.x < 0.8f * canvas.x) {
      s = 0.8f * canvas.x / config.panel.size.x;
    }
    panel->transform().SetLocalScale({s, s, 1});
  }
  if (content) {
    content->color = config.color == QelWordColor::WHITE ? engine::Color::White() : engine::Color{0, 0, 0, 1};
    content->text = config.content;
  }
  if (close) {
    close->spriteName = config.close.sprite;
    close->color = config.close.color;
    close->width = config.close.size.x;
    close->height = config.close.size.y;
  }
}

// The margins are in the order left, bottom, right, top, which differs from the order in which
// FromJson reads them. A null widget is skipped.
void QelPanel::Inset(engine::Widget* w) const {
  if (w)
    w->StretchToParent(static_cast<float>(config.left), static_cast<float>(config.bottom),
                       static_cast<float>(config.right), static_cast<float>(config.top));
}

// Switches the main camera's component back on before hiding the panel; if no tagged camera is
// found, the panel is still hidden.
void QelPanel::ClosePanel() {
  if (engine::GameObject* cam = gameObject()->scene().FindWithTag("MainCamera"))
    if (auto* c = cam->GetComponent<engine::Camera>()) c->SetEnabled(true);
  gameObject()->SetActive(false);
}

// Lets a message close the panel by method name; the message's text is not used.
void QelPanel::OnMessage(const std::string& method, const std::string& text) {
  if (method == "ClosePanel") ClosePanel();
}

// Here the margins go to the mask around the text, not to the text widget itself.
void QelPrivacyPolicy::OnCreate() {
  Adapt();
  Inset(maskView.get());
}

// This panel has its margins applied directly to the text widget.
void QelAgeAppropriate::OnCreate() {
  Adapt();
  Inset(content.get());
}
