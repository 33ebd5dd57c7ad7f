// Template loaders of the projectiles and hazards. Every field may be left out; a value that cannot be
// used is reported through the build context and the default kept.
//
//   Bullet        speed (>= 0), hitpar (path; a child "hitpar" when left out), trailLength (>= 0)
//   BounceBullet  the Bullet fields, bounceCount
//   Grenade       the Bullet fields, bounceCount, explode (path; the first Explosion below when left
//                 out), bounciness (>= 0), friction (0..1), minBounceSpeed (>= 0)
//   Explosion     radius, force, damage (each >= 0), particle (path; this object's or the first below
//                 when left out), source (path to an AudioSource) or sound (a stock sound name: an
//                 AudioSource with that clip is added to the object)
//   BombCrate     auto (bool), explodeAfter (>= 0), explode (path; found among the children when left out)
//   Laser         laserbeam (path; this object's LineRenderer when left out), startRaycastPoint and
//   LaserTurret   endLaser (paths), maxLaserDistance (> 0)
#include "combat/hazard_components.h"

#include <functional>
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
using nlohmann::json;

// A path field: linked once the copy exists. Given, it must name an object with a T (else an error);
// left out, `fallback` finds one or leaves it empty.
template <class T>
void LinkPath(const FieldReader& r, BuildContext& ctx, const GameObject& obj, const char* type, const char* key,
              std::function<void(T*)> assign, std::function<T*()> fallback = {}) {
  if (const json* v = r.Get(key)) {
    if (!v->is_string()) {
      r.Error(key, "must be a path");
      return;
    }
    ctx.Link<T>(v->get<std::string>(), std::string(type) + " on \"" + obj.name + "\": " + key + " finds nothing",
                std::move(assign));
    return;
  }
  if (fallback)
    ctx.Later([assign = std::move(assign), fallback = std::move(fallback)] {
      if (T* t = fallback()) assign(t);
    });
}

void ReadBullet(Bullet& b, GameObject& obj, const json& d, BuildContext& ctx, const char* type) {
  FieldReader r(obj, type, d, ctx);
  b.speed = r.AtLeast("speed", b.speed, 0);
  b.trailLength = r.AtLeast("trailLength", b.trailLength, 0);
  engine::Ref<Bullet> ref(&b);
  GameObject* self = &obj;
  LinkPath<engine::ParticleSystem>(
      r, ctx, obj, type, "hitpar",
      [ref](engine::ParticleSystem* p) {
        if (ref) ref->hitpar = p;
      },
      [self]() -> engine::ParticleSystem* {
        engine::Transform* t = self->transform().Find("hitpar");
        return t ? t->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
      });
}

void LoadBullet(GameObject& obj, const json& d, BuildContext& ctx) {
  ReadBullet(*obj.AddComponent<Bullet>(), obj, d, ctx, "Bullet");
}

void LoadBounceBullet(GameObject& obj, const json& d, BuildContext& ctx) {
  auto* b = obj.AddComponent<BounceBullet>();
  ReadBullet(*b, obj, d, ctx, "BounceBullet");
  b->bounceCount = FieldReader(obj, "BounceBullet", d, ctx).Int("bounceCount", b->bounceCount);
}

void LoadGrenade(GameObject& obj, const json& d, BuildContext& ctx) {
  auto* g = obj.AddComponent<Grenade>();
  ReadBullet(*g, obj, d, ctx, "Grenade");
  FieldReader r(obj, "Grenade", d, ctx);
  g->bounceCount = r.Int("bounceCount", g->bounceCount);
  g->bounciness = r.AtLeast("bounciness", g->bounciness, 0);
  g->minBounceSpeed = r.AtLeast("minBounceSpeed", g->minBounceSpeed, 0);
  float friction = r.AtLeast("friction", g->friction, 0);
  if (friction > 1) {
    r.Error("friction", "must be 1 or less");
    friction = g->friction;
  }
  g->friction = friction;
  engine::Ref<Grenade> ref(g);
  GameObject* self = &obj;
  LinkPath<Explosion>(
      r, ctx, obj, "Grenade", "explode",
      [ref](Explosion* e) {
        if (ref) ref->explode = e;
      },
      [self] { return self->GetComponentInChildren<Explosion>(true); });
}

void LoadExplosion(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "Explosion", d, ctx);
  auto* e = obj.AddComponent<Explosion>();
  e->radius = r.AtLeast("radius", e->radius, 0);
  e->force = r.AtLeast("force", e->force, 0);
  e->damage = r.AtLeast("damage", e->damage, 0);
  engine::Ref<Explosion> ref(e);
  GameObject* self = &obj;
  LinkPath<engine::ParticleSystem>(
      r, ctx, obj, "Explosion", "particle",
      [ref](engine::ParticleSystem* p) {
        if (ref) ref->particle = p;
      },
      [self] { return self->GetComponentInChildren<engine::ParticleSystem>(true); });
  if (r.Get("source")) {
    LinkPath<engine::AudioSource>(r, ctx, obj, "Explosion", "source", [ref](engine::AudioSource* s) {
      if (ref) ref->source = s;
    });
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
  engine::Ref<BombCrate> ref(c);
  LinkPath<Explosion>(r, ctx, obj, "BombCrate", "explode", [ref](Explosion* e) {
    if (ref) ref->explode = e;
  });
}

template <class L>
void LoadLaser(GameObject& obj, const json& d, BuildContext& ctx, const char* type) {
  FieldReader r(obj, type, d, ctx);
  auto* l = obj.AddComponent<L>();
  l->maxLaserDistance = r.AtLeast("maxLaserDistance", l->maxLaserDistance, 1e-3f);
  engine::Ref<Laser> ref(l);
  GameObject* self = &obj;
  LinkPath<engine::LineRenderer>(
      r, ctx, obj, type, "laserbeam",
      [ref](engine::LineRenderer* line) {
        if (ref) ref->laserbeam = line;
      },
      [self] { return self->GetComponent<engine::LineRenderer>(); });
  for (const char* key : {"startRaycastPoint", "endLaser"}) {
    const json* v = r.Get(key);
    if (!v) continue;
    if (!v->is_string()) {
      r.Error(key, "must be a path");
      continue;
    }
    std::string path = v->get<std::string>();
    bool start = std::string(key) == "startRaycastPoint";
    ctx.Later([ref, path, start, key, self, &ctx, type] {
      GameObject* o = ctx.FindObject(path);
      if (!o) {
        ctx.Error(std::string(type) + " on \"" + self->name + "\": " + key + " finds nothing at \"" + path + "\"");
        return;
      }
      if (!ref) return;
      (start ? ref->startRaycastPoint : ref->endLaser) = o;
    });
  }
}

}  // namespace

void RegisterHazardComponents() {
  RegisterGameSounds();  // a blast names its bang
  engine::ComponentRegistry::Register("Bullet", LoadBullet);
  engine::ComponentRegistry::Register("BounceBullet", LoadBounceBullet);
  engine::ComponentRegistry::Register("Grenade", LoadGrenade);
  engine::ComponentRegistry::Register("Explosion", LoadExplosion);
  engine::ComponentRegistry::Register("BombCrate", LoadBombCrate);
  engine::ComponentRegistry::Register("Laser", [](GameObject& o, const json& d, BuildContext& c) {
    LoadLaser<Laser>(o, d, c, "Laser");
  });
  engine::ComponentRegistry::Register("LaserTurret", [](GameObject& o, const json& d, BuildContext& c) {
    LoadLaser<LaserTurret>(o, d, c, "LaserTurret");
  });
}
