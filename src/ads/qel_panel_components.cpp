/*
 * Holds the frame and click behaviour of two small template parts, and the registration that lets
 * templates build the SDK's panel components by type name. RegisterQelPanelComponents hands the
 * registry one reader per type; a reader copies template fields into the new component, with the
 * member's own value as the default. Both panel types share ReadLooks, which loads their look
 * assets and links their widgets. It also adds the close picture to the default sprite atlas,
 * drawn from shapes.
 */
#include "ads/qel_panel_components.h"

#include <algorithm>

#include "ads/qel_btn.h"
#include "ads/qel_panel.h"
#include "ads/qel_tools.h"
#include "ads/tiao_kuan.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

using engine::FieldReader;
using engine::GameObject;

void QelToast::OnFrame() {
  const float dt = engine::Time::Current().unscaledDeltaTime();
  age_ += dt;
  engine::Transform& t = gameObject()->transform();
  engine::Vec3 p = t.localPosition();
  t.SetLocalPosition({p.x, p.y + rise * dt, p.z});
  if (age_ <= stay) return;
  // Alpha falls linearly once `stay` is over: at age 2.25 with stay 2 and fade 0.5 it is 1 - 0.25
  // / 0.5 = 0.5. A fade of 0 skips the division, and the toast turns invisible and is destroyed in
  // the same frame.
  if (auto* w = gameObject()->GetComponent<engine::Widget>())
    w->alpha = fade > 0 ? std::clamp(1 - (age_ - stay) / fade, 0.0f, 1.0f) : 0;
  if (age_ >= stay + fade) gameObject()->scene().Destroy(gameObject());
}

// Uses the button already on the object or adds one, so a template may leave it out. The handler
// holds a Ref and tests both itself and the target at click time, since either may be gone by
// then.
void QelSend::OnStart() {
  auto* button = gameObject()->GetComponent<engine::UIButton>();
  if (!button) button = gameObject()->AddComponent<engine::UIButton>();
  button->onClick.Subscribe(
      [alive = engine::Ref<QelSend>(this)] {
        if (alive && alive->target) alive->target->SendMessage(alive->method, "");
      },
      this);
}

namespace {

// The channels a button may be made for: those with a look of their own, or NONE for every channel.
const std::vector<std::pair<const char*, Channel>> kChannels = {
    {"NONE", Channel::NONE}, {"HUAWEI", Channel::HUAWEI}, {"XIAOMI", Channel::XIAOMI},
    {"VIVO", Channel::VIVO}, {"OPPO", Channel::OPPO},     {"P_4399", Channel::P_4399}};

// A template named by resource path in `key`; an invalid one when absent or not loadable (reported).
engine::Template TemplateField(const FieldReader& r, const char* key) {
  // An absent or empty key is no error: the slot stays invalid, and the code that uses it tests
  // valid() first. Only a path that was given and fails to load is reported.
  std::string path = r.String(key, "");
  if (path.empty()) return {};
  auto t = engine::Template::Load(path);
  if (!t) {
    r.Error(key, "names no template that can be read (" + path + ")");
    return {};
  }
  return std::move(*t);
}

// The looks of a panel: `config` for every channel without one, then the five channel looks.
void ReadLooks(QelPanel& p, const FieldReader& r) {
  std::string part = r.String("look", "");
  if (part.empty()) r.Error("look", "must name the panel's part of the look assets (privacy, age)");
  std::string fallback = r.String("config", "");
  // Must come before the channel list, because entries that fail below take p.config as their
  // look.
  if (!fallback.empty())
    if (auto c = QelPanelConfig::Load(fallback, part)) p.config = *c;
  // The order of the list is its meaning: entries carry no channel name, so position alone ties a
  // look to its channel. A list of another length is refused whole and leaves `configs` empty.
  if (const nlohmann::json* list = r.Get("configs")) {
    if (!list->is_array() || list->size() != 5) {
      r.Error("configs", "must list five look assets: HUAWEI, XIAOMI, VIVO, OPPO, P_4399");
    } else {
      for (const nlohmann::json& entry : *list) {
        std::optional<QelPanelConfig> c;
        if (entry.is_string()) c = QelPanelConfig::Load(entry.get<std::string>(), part);
        // Something is pushed even for a bad entry, so later ones keep their places: if the third
        // fails, VIVO gets the default look and OPPO is still read from index 3.
        p.configs.push_back(c ? *c : p.config);
      }
    }
  }
  r.Link<engine::UILabel>("content", &p, [&p](engine::UILabel* l) { p.content = l; });
  r.Link<engine::UISprite>("panel", &p, [&p](engine::UISprite* s) { p.panel = s; });
  r.Link<engine::UISprite>("close", &p, [&p](engine::UISprite* s) { p.close = s; });
}

// The cross is two thick segments joined into one shape and filled white over a translucent dark
// disc; the fills are listed back to front.
void AddSprites(engine::SpriteAtlas& a) {
  using namespace engine::shapes;
  const engine::Color white = engine::Color::White();
  a.Add("qel_close", {64, 64},
        {Fill(Circle({0, 0}, 0.96f), Gray(0.15f, 0.85f)),
         Fill(Union({Segment({-0.42f, -0.42f}, {0.42f, 0.42f}, 0.1f), Segment({-0.42f, 0.42f}, {0.42f, -0.42f}, 0.1f)}),
              white)});
}

}  // namespace

// Has to run before a template naming one of these types is instantiated, as the registry finds
// the types by these strings. Renaming a string or a field key here breaks the assets that use it.
void RegisterQelPanelComponents() {
  engine::SpriteAtlas::AddToDefault("ads", AddSprites);
  using engine::ComponentRegistry;
  ComponentRegistry::RegisterType<QelTools>("QelTools", [](QelTools& t, const FieldReader& r) {
    t.privacyPolicy = TemplateField(r, "privacyPolicy");
    t.AgeAppropriateTips = TemplateField(r, "ageAppropriateTips");
    t.Toast = TemplateField(r, "toast");
    t.StartTime = r.Int("StartTime", t.StartTime);
  });
  ComponentRegistry::RegisterType<QelPrivacyPolicy>("QelPrivacyPolicy", [](QelPrivacyPolicy& p, const FieldReader& r) {
    ReadLooks(p, r);
    r.Link<engine::Widget>("maskView", &p, [&p](engine::Widget* w) { p.maskView = w; });
  });
  ComponentRegistry::RegisterType<QelAgeAppropriate>("QelAgeAppropriate", ReadLooks);
  ComponentRegistry::RegisterType<QelBtn>("QelBtn", [](QelBtn& b, const FieldReader& r) {
    b.channel = r.Choice<Channel>("channel", b.channel, kChannels);
    b.isActive = r.Bool("isActive", b.isActive);
    b.btnType = r.Choice<BtnType>("btnType", b.btnType,
                                  {{"AGE", BtnType::AGE},
                                   {"PRIVACY", BtnType::PRIVACY},
                                   {"AD_CLICK_EVENT", BtnType::AD_CLICK_EVENT},
                                   {"ACCOMPANYING", BtnType::ACCOMPANYING},
                                   {"MORE_GAME", BtnType::MORE_GAME}});
    b.useType = r.Choice<UseType>("useType", b.useType,
                                  {{"WIDGET", UseType::WIDGET}, {"COLLISION", UseType::COLLISION}});
    b.key = r.String("key", b.key);
    b.callBack = r.String("callBack", b.callBack);
  });
  ComponentRegistry::RegisterType<TiaoKuan>("TiaoKuan", [](TiaoKuan& t, const FieldReader& r) {
    t.privacyUrl = r.String("privacyUrl", t.privacyUrl);
    t.agreementUrl = r.String("agreementUrl", t.agreementUrl);
  });
  ComponentRegistry::RegisterType<QelToast>("QelToast", [](QelToast& t, const FieldReader& r) {
    t.stay = r.Within("stay", t.stay, 0, 60);
    t.fade = r.Within("fade", t.fade, 0, 60);
    t.rise = r.Within("rise", t.rise, -1000, 1000);
  });
  ComponentRegistry::RegisterType<QelSend>("QelSend", [](QelSend& s, const FieldReader& r) {
    // The target arrives through a callback rather than as a return value, so the Ref is set when
    // the link is resolved; QelSend therefore tests it on click.
    r.Link<GameObject>("target", &s, [&s](GameObject* o) { s.target = o; });
    s.method = r.String("method", s.method);
  });
}
