/*
 * Builds the demo scene and keeps it moving. BuildDemo creates the camera, the static boxes, the
 * sparks and the UI, then hands references to a DemoDirector, whose routine drops new bodies and
 * fires bursts while the button's click toggles the panel. Bodies remove themselves once they fall
 * far enough, which makes room for new ones. The scene lies in the y-z plane: x is depth, so
 * places are written {0, y, z}, and screen left is +z.
 */
#include "app/demo_scene.h"

#include <algorithm>
#include <string>

#include "engine/ui/add_widget.h"
#include "engine/app/engine.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "game/game_media.h"

namespace app {

using namespace engine;

namespace {

// Limits the timed spawns in Run; the six bodies made in OnStart are not checked against it.
constexpr int kMaxBodies = 16;
// Derived from the header's byte values, so the panel and the colour that tests look for cannot
// drift apart.
constexpr float kPanelColor[3] = {kDemoPanelR / 255.0f, kDemoPanelG / 255.0f, kDemoPanelB / 255.0f};

// A falling part: knocks when it lands hard, and goes once it has fallen off the world.
class DemoBody : public Component {
 public:
  void OnContactBegin(const Collision& c) override {
    float speed = c.relativeVelocity.Length();
    double now = Time::Current().time();
    // Soft touches stay silent, and a body rattling on a surface knocks at most once in 0.15 s.
    if (speed < 2.5f || now - lastKnock_ < 0.15) return;
    lastKnock_ = now;
    // Volume grows with the speed of impact: 2.5 gives about 0.21, 6 gives 0.5, and from 9.6 up it
    // stays at 0.8.
    if (auto* src = GetComponent<AudioSource>()) src->PlayOneShot(StockSound("hit"), Clamp(speed / 12, 0.1f, 0.8f));
  }
  void OnFrame() override {
    // Far below the ground, whose centre is at -5. The removal also lowers the count that Run
    // compares with kMaxBodies.
    if (transform().position().y < -12) scene().Destroy(gameObject());
  }

 private:
  // Starts at -1 so that a hit at time 0 already passes the 0.15 s test.
  double lastKnock_ = -1;
};

// Moves only in the screen plane and turns only about the view axis.
Rigidbody* PlanarBody(GameObject* o, float mass) {
  Rigidbody* rb = o->AddComponent<Rigidbody>();
  rb->SetMass(mass);
  // Leaves movement along y and z and rotation about x free.
  rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY |
                     RigidbodyConstraints::FreezeRotationZ);
  o->AddComponent<DemoBody>();
  // DemoBody looks this source up on contact; without it the hits make no sound.
  o->AddComponent<AudioSource>();
  return rb;
}

// Has a collider but no rigidbody, so it stays where it is put. `tiltDeg` turns it about x, the
// view axis.
GameObject* StaticBox(Scene& s, const char* name, Vec3 pos, float width, float height, float tiltDeg,
                      const char* sprite, Color color) {
  GameObject* o = s.CreateObject(name);
  o->transform().SetPosition(pos);
  o->transform().SetEulerAngles({tiltDeg, 0, 0});
  // The width runs along z and the height along y, matching the sprite's {width, height}; the 1 is
  // depth.
  o->AddComponent<BoxCollider>()->SetSize({1, height, width});
  auto* sr = o->AddComponent<SpriteRenderer>();
  sr->sprite = sprite;
  sr->size = {width, height};
  sr->color = color;
  sr->sortingOrder = -1;
  return o;
}

class DemoDirector : public Component {
 public:
  // Filled in by BuildDemo; each reference is tested before use, so a missing one skips just its
  // own effect.
  Ref<ParticleSystem> sparks;
  Ref<TweenPosition> panelTween;
  Ref<UILabel> buttonLabel;
  Ref<AudioSource> uiSound;

  void OnStart() override {
    for (int i = 0; i < 6; ++i) Spawn(Rng().Range(-7.0f, 7.0f), Rng().Range(1.0f, 5.0f));
    StartRoutine(Run());
  }

  void TogglePanel() {
    shown_ = !shown_;
    if (panelTween) shown_ ? panelTween->PlayForward() : panelTween->PlayReverse();
    if (buttonLabel) buttonLabel->text = shown_ ? "Hide panel" : "Show panel";
    if (uiSound) uiSound->PlayOneShot(StockSound("click"));
    // The ground's top is at -5 + 0.5 = -4.5, so -4.4 puts the burst just above it.
    Burst({0, -4.4f, 0});
  }

 private:
  engine::Random& Rng() { return scene().engine()->random(); }

  Routine Run() {
    while (true) {
      // Hands control back to the engine; without a wait this endless loop would never return.
      co_await Wait(0.8);
      // Counts the living bodies afresh because they destroy themselves: at 15 one more is
      // dropped, at 16 the turn is skipped.
      if (static_cast<int>(scene().FindObjectsOfType<DemoBody>().size()) < kMaxBodies)
        Spawn(Rng().Range(-8.0f, 8.0f), 7.0f);
      // Every third turn, about 2.4 s apart, whether or not a body was dropped.
      if (++ticks_ % 3 == 0) Burst({0, -4.4f, Rng().Range(-8.0f, 8.0f)});
    }
  }

  // There is one shared emitter, so it is moved and stopped before it plays again; a new burst
  // takes over from one still running.
  void Burst(Vec3 at) {
    if (!sparks) return;
    sparks->transform().SetPosition(at);
    sparks->Stop(true);
    sparks->Play(true);
  }

  void Spawn(float z, float y) {
    Scene& s = scene();
    // Two of the values make a limb, one makes a head, and whatever remains makes a crate.
    int kind = Rng().Range(0, 4);
    GameObject* o = s.CreateObject("body");
    o->transform().SetPosition({0, y, z});
    o->transform().SetEulerAngles({Rng().Range(0.0f, 360.0f), 0, 0});
    Color tint = Lerp(Color::White(), Color::FromBytes(255, 200, 120), Rng().Value());
    if (kind == 0) {  // a head
      o->AddComponent<SphereCollider>()->SetRadius(0.3f);
      auto* sr = o->AddComponent<SpriteRenderer>();
      sr->sprite = "circle";
      // Twice the collider's radius of 0.3, so the drawn circle matches what collides.
      sr->size = {0.6f, 0.6f};
      sr->color = tint;
      PlanarBody(o, 1.5f);
    } else if (kind == 1 || kind == 2) {  // a limb, drawn as a thick line with round ends
      auto* cap = o->AddComponent<CapsuleCollider>();
      cap->SetRadius(0.12f);
      cap->SetHeight(0.9f);
      auto* lr = o->AddComponent<LineRenderer>();
      // Points are relative to the body, so the line moves and turns with it.
      lr->useWorldSpace = false;
      // The capsule's half height less its radius, 0.45 - 0.12 = 0.33, places the ends; the round
      // caps of the 0.24 wide line then reach 0.45 again.
      lr->SetPositions({{0, -0.33f, 0}, {0, 0.33f, 0}});
      lr->startWidth = lr->endWidth = 0.24f;
      lr->numCapVertices = 4;
      lr->startColor = tint;
      lr->endColor = Lerp(tint, Color::FromBytes(120, 170, 255), 0.6f);
      PlanarBody(o, 1.0f);
    } else {  // a small crate
      o->AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
      auto* sr = o->AddComponent<SpriteRenderer>();
      sr->sprite = "crate";
      sr->size = {0.6f, 0.6f};
      PlanarBody(o, 2.0f);
    }
  }

  // Must agree with how BuildDemo leaves the UI: panel below the screen, label "Show panel".
  bool shown_ = false;
  int ticks_ = 0;
};

// Sparks with a puff of smoke as their child: playing the sparks plays both.
Ref<ParticleSystem> MakeSparks(Scene& s) {
  GameObject* o = s.CreateObject("sparks");
  o->transform().SetEulerAngles({-90, 0, 0});  // the cone's axis turned from +z to up
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->looping = false;
  ps->duration = 1;
  // No steady stream: the particles come from the single burst of 60 at time 0.
  ps->rateOverTime = 0;
  ps->bursts = {{0, 60}};
  ps->coneAngle = 40;
  ps->planar = true;
  ps->startSpeed = {3, 8};
  ps->startLifetime = {0.6f, 1.2f};
  ps->startSize = {0.08f, 0.2f};
  ps->startColor = Color(1, 0.78f, 0.25f);
  ps->colorOverLifetime = true;
  ps->endColor = Color(1, 0.2f, 0, 0);
  ps->gravityModifier = 1;
  ps->sortingOrder = 5;

  // As a child it follows the sparks when Burst moves them.
  GameObject* smokeObj = s.CreateObject("smoke", &o->transform());
  auto* smoke = smokeObj->AddComponent<ParticleSystem>();
  smoke->playOnAwake = false;
  smoke->looping = false;
  smoke->duration = 1;
  smoke->rateOverTime = 0;
  smoke->bursts = {{0, 14}};
  smoke->shape = ParticleShape::Sphere;
  smoke->planar = true;
  smoke->startSpeed = {0.3f, 1.2f};
  smoke->startLifetime = {1, 2};
  smoke->startSize = {0.4f, 0.9f};
  smoke->startColor = Color(0.7f, 0.7f, 0.75f, 0.45f);
  smoke->colorOverLifetime = true;
  smoke->endColor = Color(0.7f, 0.7f, 0.75f, 0);
  smoke->endSizeScale = 2;
  // Slightly negative, so the smoke drifts up while the sparks fall.
  smoke->gravityModifier = -0.05f;
  // One below the sparks' 5, which keeps the smoke behind them.
  smoke->sortingOrder = 4;
  return Ref<ParticleSystem>(ps);
}

void BuildDemo(Scene& s) {
  // The demo shows off the game's sounds and icons.
  RegisterGameSounds();
  RegisterGameSprites();
  GameObject* camObj = s.CreateObject("camera");
  camObj->tag = "MainCamera";
  camObj->transform().SetPosition({-10, 0, 0});
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 6;
  cam->backgroundColor = Color::FromBytes(34, 40, 52);
  auto* music = camObj->AddComponent<AudioSource>();
  music->clip = StockSound("music_menu");
  music->loop = true;
  music->volume = 0.35f;
  music->playOnAwake = true;

  // Spans z from -12 to 12, wider than the spawn range of -8 to 8; bodies that roll over an edge
  // fall until DemoBody removes them.
  StaticBox(s, "ground", {0, -5, 0}, 24, 1, 0, "square", Color::FromBytes(80, 88, 104));
  // Centre -3.5 less half its height of 2 is -4.5, so it stands exactly on the ground.
  StaticBox(s, "crate left", {0, -3.5f, 5}, 2, 2, 0, "crate", Color::White());
  StaticBox(s, "crate right", {0, -3.2f, -4}, 2.4f, 2.4f, 20, "crate", Color::White());
  StaticBox(s, "ledge", {0, 0.5f, 1}, 4, 0.3f, -12, "square", Color::FromBytes(150, 160, 180));

  auto* director = s.CreateObject("director")->AddComponent<DemoDirector>();
  director->sparks = MakeSparks(s);

  // The UI: a title, a button, and a panel that waits below the screen.
  GameObject* ui = s.CreateObject("ui");
  ui->AddComponent<UIRoot>();
  ui->AddComponent<UICamera>();
  director->uiSound = Ref<AudioSource>(ui->AddComponent<AudioSource>());

  auto* title = AddWidget<UILabel>(s, "title", ui, 1600, 90, {0, -30});
  // Anchor and pivot are both the top middle, so the offset of -30 is the gap to the screen's top
  // edge.
  title->SetAnchor({0.5f, 1});
  title->pivot = {0.5f, 1};
  title->fontSize = 72;
  title->text = "[FFD24A]stick[-][FF5A4A]brawl[-] engine demo";
  auto* sub = AddWidget<UILabel>(s, "subtitle", ui, 1600, 60, {0, -125});
  sub->SetAnchor({0.5f, 1});
  sub->pivot = {0.5f, 1};
  sub->fontSize = 40;
  sub->text = "[A0E0FF]lines[-], [A0FFA0]sprites[-], [FFC080]particles[-], [FFFFFF80]文字[-] and sound";

  auto* button = AddWidget<UISprite>(s, "button", ui, 360, 110, {-40, 40});
  // Held to the bottom right corner: on a 1920×1080 canvas it covers x 1520 to 1880 and y 930 to
  // 1040, with its middle at 1700, 985. kDemoButtonX and kDemoButtonY must follow any change.
  button->SetAnchor({1, 0});
  button->pivot = {1, 0};
  button->spriteName = "button";
  button->color = Color::FromBytes(250, 158, 56);
  auto* ub = button->gameObject()->AddComponent<UIButton>();
  ub->hoverColor = Color(1.08f, 1.08f, 1.08f);
  auto* buttonLabel = AddWidget<UILabel>(s, "label", button->gameObject(), 340, 100, {0, 6});
  buttonLabel->fontSize = 44;
  buttonLabel->color = Color::FromBytes(60, 30, 10);
  buttonLabel->text = "Show panel";
  director->buttonLabel = Ref<UILabel>(buttonLabel);

  // At -1100 its top edge is 850 below the middle, past the canvas's lower edge at 540. Once in,
  // its top left corner is at 510, 290, so the header's probe point lies 35 pixels inside.
  auto* panel = AddWidget<UISprite>(s, "panel", ui, 900, 500, {0, -1100});
  panel->spriteName = "panel";
  panel->color = Color(kPanelColor[0], kPanelColor[1], kPanelColor[2]);
  auto* tween = panel->gameObject()->AddComponent<TweenPosition>();
  tween->from = {0, -1100, 0};
  tween->to = {0, 0, 0};
  tween->duration = 0.45f;
  tween->method = UITweener::Method::EaseOut;
  // Off at first, so the panel waits at `from` until TogglePanel plays the tween.
  tween->SetEnabled(false);
  director->panelTween = Ref<TweenPosition>(tween);
  auto* text = AddWidget<UILabel>(s, "text", panel->gameObject(), 820, 250, {0, 70});
  text->fontSize = 44;
  text->lineSpacing = 6;
  text->text = "A [FFD700]panel[-] that slides in.\n[C0D8FF]Click again to send it away.[-]\n你好，世界！";
  const char* icons[] = {"coin", "star", "heart", "shield", "snowflake", "heal", "crown", "skull"};
  for (int i = 0; i < 8; ++i) {
    // Centres run from -280 to -280 + 80 * 7 = 280, so the row is centred, with gaps of 16 between
    // icons.
    auto* icon = AddWidget<UISprite>(s, icons[i], panel->gameObject(), 64, 64, {-280.0f + 80 * i, -150});
    icon->spriteName = icons[i];
    // Made a std::string so that the text is compared, not the pointers.
    if (std::string(icons[i]) == "heart") icon->color = Color::FromBytes(255, 90, 100);
  }

  // Captures a Ref and tests it, so a click does nothing once the director is gone.
  ub->onClick.Subscribe([d = Ref<DemoDirector>(director)] {
    if (d) d->TogglePanel();
  });
}

}  // namespace

// Stores the builder under the scene's name; nothing is created until that scene is built.
void RegisterDemoScene() { Scene::RegisterBuilder(kDemoScene, BuildDemo); }

}  // namespace app
