// The ad SDK's own UI: the host canvas that follows the screen's long side, the two compliance panels
// in their channel's look, the toasts, the SDK's buttons, and the terms-consent panel over a real
// SQLite store across restarts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "ads/qel_btn.h"
#include "ads/qel_global.h"
#include "ads/qel_panel.h"
#include "ads/qel_panel_components.h"
#include "ads/qel_tools.h"
#include "ads/tiao_kuan.h"
#include "app/runner.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/platform/web_page.h"
#include "engine/prefs/sqlite_prefs.h"
#include "engine/resources/resources.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "support/log_lines.h"

using namespace engine;

namespace {

class Compliance : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterComponentLoaders();
    Log::ClearLines();
    QelResolve::ClearRequests();
  }

  // The host from its template, on a screen of this size (a window hands its canvases the screen's
  // size before they are drawn; the host follows it in its next frame).
  QelTools* Host(Vec2 screen = {1920, 1080}) {
    QelTools* host = QelTools::Create(engine.scene());
    EXPECT_NE(host, nullptr);
    if (!host) return nullptr;
    host->gameObject()->GetComponent<UIRoot>()->screenSize = screen;
    engine.StepFrame();
    return host;
  }

  // A click of the primary pointer on a widget, through the engine's input.
  void Click(Widget* w) {
    Input& in = InputSystem::Install(engine).input();
    Vec2 at = w->worldCenter();
    in.Feed(InputEvent::Down(at));
    in.Feed(InputEvent::Up(at));
    engine.StepFrame();
  }

  Engine engine;
};

// The canvas match is 1 - 1920 / the longer side, so a layout made for 1920 pixels keeps its height on
// longer screens; it follows a screen that changes (a window resized).
TEST_F(Compliance, TheHostsCanvasMatchFollowsTheScreensLongSide) {
  struct Case {
    Vec2 screen;
    float match;
  };
  const std::vector<Case> cases = {
      {{2400, 1080}, 0.2f}, {{1920, 1080}, 0}, {{1080, 2400}, 0.2f},
      {{3200, 1440}, 0.4f}, {{1280, 720}, 0},  // shorter screens are not matched below 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
    EXPECT_NEAR(QelTools::CanvasMatch(c.screen), c.match, 1e-6f);
  }
  QelTools* host = Host({2400, 1080});
  auto* root = host->gameObject()->GetComponent<UIRoot>();
  EXPECT_NEAR(root->matchWidthOrHeight, 0.2f, 1e-6f);
  root->screenSize = {1920, 1080};
  engine.StepFrame();
  EXPECT_NEAR(root->matchWidthOrHeight, 0, 1e-6f);
  EXPECT_TRUE(host->gameObject()->keptAcrossLoads());
}

TEST_F(Compliance, ASecondHostRemovesItself) {
  QelTools* first = Host();
  EXPECT_EQ(QelTools::Create(engine.scene()), first);
  engine.StepFrame();
  EXPECT_EQ(engine.scene().FindObjectsOfType<QelTools>(true).size(), 1u);
  EXPECT_EQ(QelTools::Instance(), first);
}

// A host added to an object in code, as a scheduler may make it, is as whole as one from its template.
TEST_F(Compliance, AHostMadeInCodeTakesItsCanvasAndTemplates) {
  GameObject* o = engine.scene().CreateObject("QelTools");
  auto* host = o->AddComponent<QelTools>();
  EXPECT_EQ(QelTools::Instance(), host);
  auto* root = o->GetComponent<UIRoot>();
  ASSERT_NE(root, nullptr);
  root->screenSize = {2400, 1080};
  engine.StepFrame();
  EXPECT_NEAR(root->matchWidthOrHeight, 0.2f, 1e-6f);
  host->ShowToast("hello", 70);
  host->ShowAgeAppropriateTips();
  ASSERT_TRUE(host->AgeAppropriateTipsObj);
  EXPECT_TRUE(host->AgeAppropriateTipsObj->activeInHierarchy());
  EXPECT_NE(o->GetComponentInChildren<QelToast>(), nullptr);
}

// Each channel the stores ask a look of gets its own; every other channel the panel's default.
TEST_F(Compliance, APanelTakesTheLookOfItsChannel) {
  QelTools* host = Host();
  host->ShowPrivacyPolicy();
  auto* panel = host->privacyPolicyObj->GetComponent<QelPrivacyPolicy>();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->configs.size(), 5u);
  struct Case {
    Channel channel;
    const char* asset;  // under assets/ads/panels
  };
  const std::vector<Case> cases = {
      {Channel::HUAWEI, "huawei"}, {Channel::XIAOMI, "xiaomi"}, {Channel::VIVO, "vivo"},
      {Channel::OPPO, "oppo"},     {Channel::P_4399, "p_4399"}, {Channel::NONE, "default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asset);
    auto want = QelPanelConfig::Load(std::string("ads/panels/") + c.asset + ".json", "privacy");
    ASSERT_TRUE(want);
    const QelPanelConfig& got = panel->LookFor(c.channel);
    EXPECT_EQ(got.panel.sprite, want->panel.sprite);
    EXPECT_EQ(got.panel.size, want->panel.size);
    EXPECT_EQ(got.panel.color, want->panel.color);
    EXPECT_EQ(got.color, want->color);
    EXPECT_EQ(got.content, want->content);
  }
  EXPECT_TRUE(test_support::NothingLogged());
}

// A background lower than 0.85 of a landscape canvas (narrower than 0.8 of a portrait one) grows to
// it; a larger one keeps its native size. The canvas is the host's, in its own units.
TEST_F(Compliance, ThePanelsBackgroundFitsTheHostsCanvas) {
  struct Case {
    const char* what;
    Vec2 screen, background;
    float scale;
  };
  const std::vector<Case> cases = {
      {"low background, 1920 x 1080", {1920, 1080}, {1400, 760}, 918.0f / 760},
      {"tall background keeps its size", {1920, 1080}, {1100, 960}, 1},
      // Canvas 2007.7 x 903.4 at match 0.2: 0.85 of its height is 767.9.
      {"low background, 2400 x 1080", {2400, 1080}, {1400, 760}, 767.89f / 760},
      {"portrait, narrow background", {1080, 1920}, {1000, 1500}, 1536.0f / 1000},
      {"portrait, wide background", {1080, 1920}, {1700, 900}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QelTools* host = Host(c.screen);
    GameObject* obj = engine.scene().CreateObject("panel", &host->gameObject()->transform());
    obj->AddComponent<Widget>()->StretchToParent();
    GameObject* bg = engine.scene().CreateObject("bg", &obj->transform());
    auto* sprite = bg->AddComponent<UISprite>();
    auto* panel = obj->AddComponent<QelAgeAppropriate>();
    panel->panel = sprite;
    panel->config.panel = {"panel", c.background, Color::White()};
    panel->config.color = QelWordColor::WHITE;
    panel->Adapt();
    EXPECT_EQ(sprite->width, c.background.x);
    EXPECT_EQ(sprite->height, c.background.y);
    EXPECT_NEAR(bg->transform().localScale().x, c.scale, 1e-3f);
    EXPECT_NEAR(bg->transform().localScale().y, c.scale, 1e-3f);
    engine.scene().Destroy(host->gameObject());
    engine.StepFrame();
  }
}

// The policy's scroll area and the tips' text sit inside their background by the look's margins.
TEST_F(Compliance, ThePanelsTextSitsInsideTheLooksMargins) {
  QelTools* host = Host();
  host->ShowPrivacyPolicy();
  host->ShowAgeAppropriateTips();
  for (auto [panel, part] :
       {std::pair{host->privacyPolicyObj.get(), "privacy"}, std::pair{host->AgeAppropriateTipsObj.get(), "age"}}) {
    ASSERT_NE(panel, nullptr);
    SCOPED_TRACE(part);
    auto look = QelPanelConfig::Load("ads/panels/default.json", part);
    ASSERT_TRUE(look);
    const Vec2 inner{look->panel.size.x - look->left - look->right, look->panel.size.y - look->top - look->bottom};
    auto* p = panel->GetComponent<QelPanel>();
    Widget* inset = panel->GetComponent<QelPrivacyPolicy>() ? panel->GetComponent<QelPrivacyPolicy>()->maskView.get()
                                                            : p->content.get();
    ASSERT_NE(inset, nullptr);
    EXPECT_EQ(inset->localSize(), inner);
    // On the canvas, through the background's fitting scale.
    const Rect bg = p->panel->worldRect(), in = inset->worldRect();
    const float s = p->panel->transform().localScale().x;
    EXPECT_NEAR(in.x, bg.x + look->left * s, 0.01f);
    EXPECT_NEAR(in.y, bg.y + look->top * s, 0.01f);
    EXPECT_NEAR(in.w, bg.w - (look->left + look->right) * s, 0.01f);
    EXPECT_NEAR(in.h, bg.h - (look->top + look->bottom) * s, 0.01f);
    EXPECT_EQ(p->content->text, look->content);
    EXPECT_EQ(p->content->color, (Color{0, 0, 0, 1}));
  }
}

// A panel is made once, stretched over the host, and shown again when asked again; closing it hides
// it and turns the main camera back on.
TEST_F(Compliance, APanelIsMadeOnceAndClosedByItsButton) {
  GameObject* camObj = engine.scene().CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  auto* cam = camObj->AddComponent<Camera>();
  QelTools* host = Host();
  struct Case {
    const char* message;
    Ref<GameObject> QelTools::*instance;
  };
  for (const Case& c : {Case{"ShowPrivacyPolicy", &QelTools::privacyPolicyObj},
                        Case{"ShowAgeAppropriateTips", &QelTools::AgeAppropriateTipsObj}}) {
    SCOPED_TRACE(c.message);
    host->gameObject()->SendMessage(c.message, "");
    GameObject* made = (host->*c.instance).get();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->activeInHierarchy());
    EXPECT_EQ(made->transform().parent(), &host->gameObject()->transform());
    EXPECT_EQ(made->GetComponent<Widget>()->worldRect(), (Rect{0, 0, 1920, 1080}));
    cam->SetEnabled(false);
    engine.StepFrame();
    Click(made->transform().Find("panel/close")->gameObject()->GetComponent<Widget>());
    EXPECT_FALSE(made->activeSelf());
    EXPECT_TRUE(cam->enabled());
    made->transform().SetLocalScale({0.5f, 0.5f, 1});
    host->gameObject()->SendMessage(c.message, "");
    EXPECT_EQ((host->*c.instance).get(), made) << "the same panel again";
    EXPECT_TRUE(made->activeSelf());
    EXPECT_EQ(made->transform().localScale(), Vec3(1, 1, 1));
  }
}

// A toast shows the text at the asked size, and goes by itself in real time: also while the game is
// paused.
TEST_F(Compliance, AToastShowsItsTextAndGoesInRealTime) {
  QelTools* host = Host();
  engine.time().timeScale = 0;
  host->ShowToast("广告加载失败", 70);
  engine.StepFrame();
  std::vector<UILabel*> shown;
  for (UILabel* l : engine.scene().FindObjectsOfType<UILabel>())
    if (l->text == "广告加载失败") shown.push_back(l);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->fontSize, 70);
  EXPECT_EQ(shown[0]->lineSpacing, 70);
  EXPECT_TRUE(test_support::Logged("toast: 广告加载失败"));
  engine.RunFrames(60 * 4);
  for (UILabel* l : engine.scene().FindObjectsOfType<UILabel>(true)) EXPECT_NE(l->text, "广告加载失败");
}

// The SDK's buttons by type and channel. A button made for a channel other than the active one is only
// shown or hidden by isActive, and never requests an ad.
TEST_F(Compliance, TheSdksButtonsActByTypeOnTheirOwnChannelOnly) {
  const Channel other = QelGlobal::GetChannel() == Channel::OPPO ? Channel::VIVO : Channel::OPPO;
  struct Case {
    const char* what;
    Channel channel;
    bool isActive;
    BtnType type;
    bool shown;                        // after its first frame
    std::vector<std::string> onShow;   // ads requested as it appears
    std::vector<std::string> onClick;  // ads requested by a click
    Ref<GameObject> QelTools::*panel;  // the panel a click opens, if any
  };
  const std::vector<Case> cases = {
      {"another channel's hidden button", other, false, BtnType::ACCOMPANYING, false, {}, {}, nullptr},
      {"another channel's shown button", other, true, BtnType::AD_CLICK_EVENT, true, {}, {}, nullptr},
      {"another channel's age button", other, true, BtnType::AGE, true, {}, {}, nullptr},
      {"an ad that comes with its button", Channel::NONE, true, BtnType::ACCOMPANYING, true, {"nat"}, {}, nullptr},
      {"an ad on a click", Channel::NONE, true, BtnType::AD_CLICK_EVENT, true, {}, {"nat"}, nullptr},
      {"the active channel's button",
       QelGlobal::GetChannel(),
       true,
       BtnType::AD_CLICK_EVENT,
       true,
       {},
       {"nat"},
       nullptr},
      {"the age tips", Channel::NONE, true, BtnType::AGE, true, {}, {}, &QelTools::AgeAppropriateTipsObj},
      {"the privacy policy", Channel::NONE, true, BtnType::PRIVACY, true, {}, {}, &QelTools::privacyPolicyObj},
  };
  auto keys = [] {
    std::vector<std::string> out;
    for (const auto& r : QelResolve::Requests()) {
      out.push_back(r.key);
      EXPECT_TRUE(r.hasCallBack) << "the follow-up goes with every request of a button";
    }
    QelResolve::ClearRequests();
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine local;  // each button on a host of its own
    app::RegisterComponentLoaders();
    QelTools* host = QelTools::Create(local.scene());
    ASSERT_NE(host, nullptr);
    QelResolve::ClearRequests();
    // Set up as a template would be, before the button comes to life.
    GameObject* obj = local.scene().CreateObject("button", &host->gameObject()->transform());
    obj->SetActive(false);
    auto* w = obj->AddComponent<UISprite>();
    w->width = 300;
    w->height = 120;
    auto* b = obj->AddComponent<QelBtn>();
    b->channel = c.channel;
    b->isActive = c.isActive;
    b->btnType = c.type;
    b->key = "nat";
    b->callBack = "gift";
    obj->SetActive(true);
    local.StepFrame();
    EXPECT_EQ(obj->activeSelf(), c.shown);
    EXPECT_EQ(keys(), c.onShow);
    if (!c.shown) continue;
    Input& in = InputSystem::Install(local).input();
    in.Feed(InputEvent::Down(w->worldCenter()));
    in.Feed(InputEvent::Up(w->worldCenter()));
    local.StepFrame();
    EXPECT_EQ(keys(), c.onClick);
    for (Ref<GameObject> QelTools::*panel : {&QelTools::AgeAppropriateTipsObj, &QelTools::privacyPolicyObj})
      EXPECT_EQ(static_cast<bool>(host->*panel), panel == c.panel);
  }
}

// A collider button is pressed by a ray from the main camera through the pointer: on its own collider
// only.
TEST_F(Compliance, AColliderButtonTakesThePressesThatHitIt) {
  QelTools* host = Host();
  GameObject* camObj = engine.scene().CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform().SetPosition({-10, 4, 0});
  auto* cam = camObj->AddComponent<Camera>();
  GameObject* front = engine.scene().CreateObject("sign");
  front->transform().SetPosition({0, 4, 3});
  front->AddComponent<BoxCollider>();
  GameObject* obj = engine.scene().CreateObject("privacy");
  obj->transform().SetPosition({0, 4, -3});
  obj->AddComponent<BoxCollider>();
  auto* b = obj->AddComponent<QelBtn>();
  b->btnType = BtnType::PRIVACY;
  b->useType = UseType::COLLISION;
  engine.StepFrame();
  Input& in = InputSystem::Install(engine).input();
  for (GameObject* pressed : {front, obj}) {
    SCOPED_TRACE(pressed->name);
    const Vec2 at = cam->WorldToScreen(pressed->transform().position());
    in.Feed(InputEvent::Down(at));
    engine.StepFrame();
    in.Feed(InputEvent::Up(at));
    engine.StepFrame();
    EXPECT_EQ(static_cast<bool>(host->privacyPolicyObj), pressed == obj);
  }
}

// The consent panel, as the menu shows it, over a real store that outlives the engine.
class Consent : public Compliance {
 protected:
  void SetUp() override {
    Compliance::SetUp();
    dir_ = std::filesystem::path(STICKBRAWL_TEST_TMP) / ("consent-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    SetWebPageOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    SetWebPageOpener({});
    std::filesystem::remove_all(dir_);
  }

  // One start of the game: a new engine on the store, the panel over a canvas, its first frame.
  struct Start {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    GameObject* panel = nullptr;
  };
  Start StartGame() {
    Start s;
    std::string error;
    auto prefs = SqlitePrefs::Open((dir_ / "prefs.db").string(), &error);
    EXPECT_TRUE(prefs) << error;
    s.engine->SetPrefs(std::move(prefs));
    GameObject* ui = s.engine->scene().CreateObject("UI");
    ui->AddComponent<UIRoot>();
    ui->AddComponent<UICamera>();
    s.panel = BuildTermsPanel(s.engine->scene(), ui);
    EXPECT_NE(s.panel, nullptr);
    s.engine->StepFrame();
    return s;
  }
  void Press(Start& s, const char* button) {
    Input& in = InputSystem::Install(*s.engine).input();
    Widget* w = s.panel->transform().Find(std::string("box/") + button)->gameObject()->GetComponent<Widget>();
    in.Feed(InputEvent::Down(w->worldCenter()));
    in.Feed(InputEvent::Up(w->worldCenter()));
    s.engine->StepFrame();
  }

  std::filesystem::path dir_;
  std::vector<std::string> opened;
};

// Refusing leaves the game and the panel comes again; accepting hides it for good.
TEST_F(Consent, ThePanelShowsOnEveryStartUntilTheTermsAreAccepted) {
  {
    Start s = StartGame();
    EXPECT_TRUE(s.panel->activeInHierarchy());
    Press(s, "Refuse");
    EXPECT_TRUE(s.engine->quitRequested());
    EXPECT_FALSE(s.engine->prefs().HasKey(TiaoKuan::kAccepted));
  }
  {
    Start s = StartGame();
    EXPECT_TRUE(s.panel->activeInHierarchy()) << "refusing accepted nothing";
    Press(s, "Accept");
    EXPECT_FALSE(s.panel->activeSelf());
    EXPECT_FALSE(s.engine->quitRequested());
  }
  for (int restart = 0; restart < 2; ++restart) {
    Start s = StartGame();
    EXPECT_FALSE(s.panel->activeSelf()) << "start " << restart;
    EXPECT_EQ(s.engine->prefs().GetInt(TiaoKuan::kAccepted, 0), 1);
  }
  EXPECT_TRUE(opened.empty());
}

// The two links hand the addresses of the panel's settings to the browser; an address that is no web
// page is refused with one line.
TEST_F(Consent, TheLinksOpenThePagesOfTheSettings) {
  Start s = StartGame();
  auto* terms = s.panel->GetComponent<TiaoKuan>();
  ASSERT_NE(terms, nullptr);
  EXPECT_EQ(terms->privacyUrl.rfind("https://", 0), 0u);
  Press(s, "Privacy");
  Press(s, "Agreement");
  EXPECT_EQ(opened, (std::vector<std::string>{terms->privacyUrl, terms->agreementUrl}));
  EXPECT_TRUE(s.panel->activeSelf()) << "reading the pages accepts nothing";
  opened.clear();
  struct Case {
    std::string url;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"https://example.org/privacy?lang=zh", true},
      {"HTTP://example.org/", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"https://example.org/a b", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Log::ClearLines();
    terms->privacyUrl = c.url;
    terms->OpenYinSi();
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
    if (!c.opens) {
      EXPECT_EQ(Log::Lines().size(), 1u);
    }
    opened.clear();
  }
}

}  // namespace

namespace {

// A look that cannot be used is refused whole, with what is wrong; the panel keeps the look it had.
TEST(PanelLook, ALookThatCannotBeUsedIsRefusedWithWhatIsWrong) {
  const nlohmann::json good = nlohmann::json::parse(R"({
    "content": "text", "panel": {"sprite": "panel", "size": [1400, 760], "color": "#F4F1EA"},
    "close": {"sprite": "qel_close", "size": [72, 72]}, "top": 90, "bottom": 60, "left": 80, "right": 80,
    "color": "WHITE"})");
  std::string error;
  auto c = QelPanelConfig::FromJson(good, &error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->panel.size, Vec2(1400, 760));
  EXPECT_EQ(c->panel.color, Color::FromBytes(0xF4, 0xF1, 0xEA));
  EXPECT_EQ(c->close.color, Color::White());
  EXPECT_EQ(c->color, QelWordColor::WHITE);
  EXPECT_EQ(c->left, 80);
  struct Case {
    const char* patch;  // merged over the good look
    const char* error;
  };
  const std::vector<Case> cases = {
      {R"({"content": 3})", "content must be text"},
      {R"({"panel": null})", "panel needs a picture"},
      {R"({"panel": 5})", "panel needs a \"sprite\" name"},
      {R"({"panel": {"sprite": ""}})", "panel needs a \"sprite\" name"},
      {R"({"panel": {"size": [0, 760]}})", "panel.size must be above 0 and at most 8000 on each side"},
      {R"({"panel": {"size": [1e9, 760]}})", "panel.size must be above 0 and at most 8000 on each side"},
      {R"({"panel": {"size": [1400]}})", "panel.size must be [width, height]"},
      {R"({"panel": {"size": ["1400", 760]}})", "panel.size must be [width, height]"},
      {R"({"panel": {"color": "#12"}})", "panel.color must be a colour such as \"#FFFFFF\""},
      {R"({"close": {"color": "#GG0000"}})", "close.color must be a colour such as \"#FFFFFF\""},
      {R"({"close": null})", "close needs a picture"},
      {R"({"top": -1})", "top must be a whole number from 0 to 4000"},
      {R"({"left": 1.5})", "left must be a whole number from 0 to 4000"},
      {R"({"bottom": 100000})", "bottom must be a whole number from 0 to 4000"},
      {R"({"color": "GREY"})", "color must be BLACK or WHITE"},
      {R"({"color": 1})", "color must be BLACK or WHITE"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.patch);
    nlohmann::json look = good;
    look.merge_patch(nlohmann::json::parse(k.patch));
    error.clear();
    EXPECT_FALSE(QelPanelConfig::FromJson(look, &error));
    EXPECT_EQ(error, k.error);
  }
}

// Broken look files, as a distribution might ship them: one error line naming the file each, and the
// panel's default look, while the other looks still load.
TEST(PanelLook, ABrokenLookFileIsOneLineAndThePanelKeepsItsDefault) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(STICKBRAWL_TEST_TMP) / ("looks-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "ads/panels");
  fs::copy(fs::path(STICKBRAWL_SOURCE_DIR) / "assets/ads", root / "ads",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::ofstream(root / "ads/panels/vivo.json") << "{\"privacy\": {\"content\": ";
  std::ofstream(root / "ads/panels/oppo.json") << R"({"privacy": {"content": "x", "color": "PINK"}})";
  fs::remove(root / "ads/panels/huawei.json");
  Resources::SetRoot(root.string());
  struct Restore {
    ~Restore() { Resources::SetRoot(""); }
  } restore;
  app::RegisterComponentLoaders();
  Engine engine;
  Log::ClearLines();
  QelTools* host = QelTools::Create(engine.scene());
  ASSERT_NE(host, nullptr);
  host->ShowPrivacyPolicy();
  auto* panel = host->privacyPolicyObj->GetComponent<QelPanel>();
  ASSERT_NE(panel, nullptr);
  for (const char* line :
       {"ads: panel look ads/panels/huawei.json: is missing; the panel keeps its default look",
        "ads: panel look ads/panels/vivo.json: is not JSON; the panel keeps its default look",
        "ads: panel look ads/panels/oppo.json: privacy.close needs a picture; the panel keeps its default look"})
    EXPECT_TRUE(test_support::Logged(line));
  EXPECT_EQ(Log::Lines().size(), 3u);
  auto fallback = QelPanelConfig::Load("ads/panels/default.json", "privacy");
  auto xiaomi = QelPanelConfig::Load("ads/panels/xiaomi.json", "privacy");
  ASSERT_TRUE(fallback && xiaomi);
  for (Channel broken : {Channel::HUAWEI, Channel::VIVO, Channel::OPPO})
    EXPECT_EQ(panel->LookFor(broken).panel.size, fallback->panel.size);
  EXPECT_EQ(panel->LookFor(Channel::XIAOMI).panel.size, xiaomi->panel.size);
  fs::remove_all(root);
}

// Mutated looks never break the reader: each is taken whole or refused with a reason.
TEST(PanelLook, MutatedLooksAreTakenWholeOrRefused) {
  std::ifstream in(std::string(STICKBRAWL_SOURCE_DIR) + "/assets/ads/panels/default.json");
  const std::string base{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(base.empty());
  std::mt19937 rng(15);
  const char kBytes[] = "{}[]\",:0123456789-.eE \\ntruefalsnul#\xff\xc3";
  int refused = 0, taken = 0;
  for (int i = 0; i < 5000; ++i) {
    std::string text = base;
    for (int m = 1 + static_cast<int>(rng() % 4); m > 0; --m) {
      size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0: text[at] = kBytes[rng() % (sizeof kBytes - 1)]; break;
        case 1: text.erase(at, 1 + rng() % 8); break;
        default: text.insert(at, 1, kBytes[rng() % (sizeof kBytes - 1)]); break;
      }
      if (text.empty()) text = "{";
    }
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("privacy")) {
      ++refused;
      continue;
    }
    std::string error;
    auto c = QelPanelConfig::FromJson(j["privacy"], &error);
    if (!c) {
      EXPECT_FALSE(error.empty());
      ++refused;
      continue;
    }
    ++taken;
    EXPECT_FALSE(c->panel.sprite.empty());
    EXPECT_TRUE(c->panel.size.x > 0 && c->panel.size.x <= 8000 && c->panel.size.y > 0 && c->panel.size.y <= 8000);
    EXPECT_TRUE(c->top >= 0 && c->top <= 4000 && c->left >= 0 && c->left <= 4000);
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(taken, 0);
}

}  // namespace
