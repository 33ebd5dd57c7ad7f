// Template loader "Weapon":
//   id                 the catalogue id (required); the record (name, prices, ammunition, damage,
//                      cool-down, recoil, attack type) is the catalogue's entry of that id
//   bullet             projectile template for Single, Multiple, Burst and Bounce shots
//   grenade            projectile template for Grenade shots
//   multipleShotCount  projectiles of a spread (1 to 36)
//   burstShotCount     projectiles of a burst (1 to 100)
// A value outside its range is refused: reported, and the default kept. The record's numbers (ammunition
// at least 1, damage, cool-down and recoil 0 to 1e6) are checked where the catalogue is read.
//   muzzle             path of the child whose forward axis is the barrel
//   shootSound         a stock sound name ("shot", ...)
//   spreadStep         degrees between the projectiles of a spread (10; 0 to 360)
//   spreadKick         push of a spread on the holder, times the recoil, on top of it (20; 0 to 1e6)
//   burstInterval      seconds between the projectiles of a burst (0.05; 0 or more)
//   burstKick          push on the weapon per burst projectile (30; 0 to 1e6)
//   grenadeLaunch      impulse a grenade leaves with (15; 0 to 1e6)
//   weaponKick         push on the weapon of every recoil (20; 0 to 1e6)
//   outlineWidth       world units of rim round every sprite piece without one of its own (0; 0 to 10)
//   outlineColor       its colour
#include "combat/weapon_components.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "combat/weapon.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/scene/template.h"
#include "game/game_media.h"
#include "progress/storage.h"

namespace {

using nlohmann::json;

// Projectile templates are read once and shared by every weapon that names them.
std::shared_ptr<const engine::Template> ProjectileTemplate(const std::string& path) {
  static std::map<std::string, std::shared_ptr<const engine::Template>> loaded;
  auto it = loaded.find(path);
  if (it != loaded.end()) return it->second;
  std::shared_ptr<const engine::Template> t;
  if (auto read = engine::Template::Load(path)) t = std::make_shared<const engine::Template>(std::move(*read));
  loaded[path] = t;  // a missing file is not read again for every copy
  return t;
}

// The catalogue record of an id: the scene's catalogue when there is one, else the catalogue file
// (tools and tests that load weapon templates without a gameplay scene).
std::optional<WeaponRecord> CatalogueRecord(int id) {
  if (Storage* s = Storage::instance(); s && !s->weapons.empty()) {
    if (const WeaponRecord* w = s->FindWeapon(id)) return *w;
    return std::nullopt;
  }
  static std::optional<std::vector<WeaponRecord>> file;
  if (!file) {
    Storage reader;
    reader.Load("catalogue.json");
    file = reader.weapons;
  }
  for (const WeaponRecord& w : *file)
    if (w.id == id) return w;
  return std::nullopt;
}

void ReadProjectile(const engine::FieldReader& r, const char* key, std::shared_ptr<const engine::Template>& out) {
  if (!r.Get(key)) return;
  std::string path = r.String(key, "");
  if (path.empty()) return;
  out = ProjectileTemplate(path);
  if (!out) r.Error(key, "names no usable template (\"" + path + "\")");
}

void LoadWeapon(engine::GameObject& obj, const json& d, engine::BuildContext& ctx) {
  engine::FieldReader r(obj, "Weapon", d, ctx);
  auto* w = obj.AddComponent<Weapon>();
  const json* id = r.Get("id");
  if (!id || !id->is_number_integer()) {
    r.Error("id", "must be the weapon's catalogue id (a whole number)");
  } else if (auto rec = CatalogueRecord(id->get<int>())) {
    w->record = *rec;
  } else {
    w->id = id->get<int>();
    r.Error("id", std::to_string(w->id) + " is not in the catalogue; the record keeps its defaults");
  }
  ReadProjectile(r, "bullet", w->bulletTemplate);
  ReadProjectile(r, "grenade", w->grenadeTemplate);
  // A spread of 36 already closes the circle at 10 degrees apart; a burst of 100 lasts five seconds.
  w->multipleShotCount = r.Int("multipleShotCount", w->multipleShotCount, 1, 36);
  w->burstShotCount = r.Int("burstShotCount", w->burstShotCount, 1, 100);
  w->spreadStep = r.Within("spreadStep", w->spreadStep, 0, 360);
  w->spreadKick = r.Within("spreadKick", w->spreadKick, 0, 1e6f);
  w->burstInterval = r.AtLeast("burstInterval", w->burstInterval, 0);
  w->burstKick = r.Within("burstKick", w->burstKick, 0, 1e6f);
  w->grenadeLaunch = r.Within("grenadeLaunch", w->grenadeLaunch, 0, 1e6f);
  w->weaponKick = r.Within("weaponKick", w->weaponKick, 0, 1e6f);
  w->outlineWidth = r.Within("outlineWidth", w->outlineWidth, 0, 10);
  w->outlineColor = r.Colour("outlineColor", w->outlineColor);
  if (r.Get("shootSound")) {
    std::string name = r.String("shootSound", "");
    w->shootSound = engine::StockSound(name);
    if (!w->shootSound) r.Error("shootSound", "names no stock sound (\"" + name + "\")");
  }
  r.Link("muzzle", w, w->muzzleTransform);
  r.Enabled(*w);
}

}  // namespace

void RegisterWeaponComponents() {
  RegisterGameSounds();  // a weapon names its shot
  engine::ComponentRegistry::Register("Weapon", LoadWeapon);
}
