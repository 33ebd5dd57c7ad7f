// Template loaders of the projectiles and hazards. Every field may be left out; a value that cannot be
// used is reported through the build context and the default kept.
//
//   Bullet        speed (0..1000 m/s), hitpar (path; a child "hitpar" when left out), trailLength (0..100)
//   BounceBullet  the Bullet fields, bounceCount (0..1000)
//   Grenade       the Bullet fields, bounceCount (0..1000), explode (path; the first Explosion below when
//                 left out), bounciness (0..1), friction (0..1), minBounceSpeed (0..1000)
//   Explosion     radius (0..100), force (0..1e6), damage (0..1e6), particle (path; this object's or the
//                 first below when left out), source (path to an AudioSource) or sound (a stock sound
//                 name: an AudioSource with that clip is added to the object)
//   BombCrate     auto (bool), explodeAfter (>= 0), explode (path; found among the children when left out)
//   Laser         laserbeam (path; this object's LineRenderer when left out), startRaycastPoint and
//   LaserTurret   endLaser (paths), maxLaserDistance (0.001..1000)
#include "combat/hazard_components.h"

#include <string>

#include "combat/bomb_crate.h"
#include "combat/bounce_bullet.h"
#include "combat/bullet.h"
#include "combat/explosion.h"
#include "combat/grenade.h"
#include "combat/laser.h"
#include "combat/laser_turret.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/template.h"
#include "game/game_media.h"

namespace {

using engine::BuildContext;
using engine::FieldReader;
using engine::GameObject;
using engine::ParticleSystem;
using nlohmann::json;

constexpr float kMaxSpeed = 1000;

void ReadBullet(Bullet& b, const FieldReader& r) {
  b.speed = r.Within("speed", b.speed, 0, kMaxSpeed);
  b.trailLength = r.Within("trailLength", b.trailLength, 0, 100);
  GameObject* self = b.gameObject();
  r.Link<ParticleSystem>(
      "hitpar", &b, [&b](ParticleSystem* p) { b.hitpar = p; },
      [self]() -> ParticleSystem* {
        engine::Transform* t = self->transform().Find("hitpar");
        return t ? t->gameObject()->GetComponent<ParticleSystem>() : nullptr;
      });
}

void LoadBullet(GameObject& obj, const json& d, BuildContext& ctx) {
  ReadBullet(*obj.AddComponent<Bullet>(), FieldReader(obj, "Bullet", d, ctx));
}

void LoadBounceBullet(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "BounceBullet", d, ctx);
  auto* b = obj.AddComponent<BounceBullet>();
  ReadBullet(*b, r);
  b->bounceCount = r.Int("bounceCount", b->bounceCount, 0, 1000);
}

void LoadGrenade(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "Grenade", d, ctx);
  auto* g = obj.AddComponent<Grenade>();
  ReadBullet(*g, r);
  g->bounceCount = r.Int("bounceCount", g->bounceCount, 0, 1000);
  g->bounciness = r.Within("bounciness", g->bounciness, 0, 1);
  g->minBounceSpeed = r.Within("minBounceSpeed", g->minBounceSpeed, 0, kMaxSpeed);
  g->friction = r.Within("friction", g->friction, 0, 1);
  r.Link<Explosion>(
      "explode", g, [g](Explosion* e) { g->explode = e; },
      [self = &obj] { return self->GetComponentInChildren<Explosion>(true); });
}

void LoadExplosion(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "Explosion", d, ctx);
  auto* e = obj.AddComponent<Explosion>();
  e->radius = r.Within("radius", e->radius, 0, 100);
  e->force = r.Within("force", e->force, 0, 1e6f);
  e->damage = r.Within("damage", e->damage, 0, 1e6f);
  r.Link<ParticleSystem>(
      "particle", e, [e](ParticleSystem* p) { e->particle = p; },
      [self = &obj] { return self->GetComponentInChildren<ParticleSystem>(true); });
  if (r.Get("source")) {
    r.Link("source", e, e->source);
  } else if (r.Get("sound")) {
    std::string name = r.String("sound", "");
    if (engine::AudioClipPtr clip = engine::StockSound(name)) {
      auto* s = obj.AddComponent<engine::AudioSource>();
      s->clip = clip;
      e->source = s;
    } else {
      r.Error("sound", "is not a stock sound");
    }
  }
}

void LoadBombCrate(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "BombCrate", d, ctx);
  auto* c = obj.AddComponent<BombCrate>();
  c->autoExplode = r.Bool("auto", c->autoExplode);
  c->explodeAfter = r.AtLeast("explodeAfter", c->explodeAfter, 0);
  r.Link("explode", c, c->explode);
}

template <class L>
void LoadLaser(GameObject& obj, const json& d, BuildContext& ctx, const char* type) {
  FieldReader r(obj, type, d, ctx);
  auto* l = obj.AddComponent<L>();
  l->maxLaserDistance = r.Within("maxLaserDistance", l->maxLaserDistance, 1e-3f, 1000);
  r.template Link<engine::LineRenderer>(
      "laserbeam", l, [l](engine::LineRenderer* line) { l->laserbeam = line; },
      [self = &obj] { return self->GetComponent<engine::LineRenderer>(); });
  r.Link("startRaycastPoint", l, l->startRaycastPoint);
  r.Link("endLaser", l, l->endLaser);
}

}  // namespace

void RegisterHazardComponents() {
  RegisterGameSounds();  // a blast names its bang
  engine::ComponentRegistry::Register("Bullet", LoadBullet);
  engine::ComponentRegistry::Register("BounceBullet", LoadBounceBullet);
  engine::ComponentRegistry::Register("Grenade", LoadGrenade);
  engine::ComponentRegistry::Register("Explosion", LoadExplosion);
  engine::ComponentRegistry::Register("BombCrate", LoadBombCrate);
  engine::ComponentRegistry::Register(
      "Laser", [](GameObject& o, const json& d, BuildContext& c) { LoadLaser<Laser>(o, d, c, "Laser"); });
  engine::ComponentRegistry::Register("LaserTurret", [](GameObject& o, const json& d, BuildContext& c) {
    LoadLaser<LaserTurret>(o, d, c, "LaserTurret");
  });
}
