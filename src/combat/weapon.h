#pragma once
// A weapon: the component on a weapon template and, read from the catalogue, its shop record.
//
// A copy lies loose in the arena or hangs in a stickman's right hand (CharacterFighting does the
// hand-over and sets `owner`). Shoot checks the cool-down and the ammunition, plays the shot, launches
// projectiles in one of five ways, pushes weapon and holder back, and has the holder throw the weapon
// away once it is empty. While held, the weapon is rolled about its barrel so its top stays up.
//
// Axes of a weapon: right (+x) is the barrel, up (+y) its top; the muzzle child's forward axis points
// along the barrel and is the direction projectiles leave in.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class AudioSource;
class Collider;
class GameObject;
class ParticleSystem;
class Rigidbody;
class Template;
}  // namespace engine

class Bullet;
class CharacterInformation;

enum class Weapon_Attack_Type { Single = 0, Multiple = 1, Burst = 2, Grenade = 3, Bounce = 4 };

// The values a weapon has in the catalogue and in its template.
struct WeaponRecord {
  int id = 0;
  std::string itemName;
  std::string sprName;
  int priceCoin = 0;
  int baseAmmo = 10;
  int upgradeAmmo = 2;
  int priceUpgrade = 100;
  float damage = 10;
  float shootCooldown = 0.5f;
  float recoilForce = 10;
  Weapon_Attack_Type attackType = Weapon_Attack_Type::Single;
  std::string templatePath;  // the weapon template under assets/

  static constexpr int kMaxLevel = 9;

  // The owned-item id and the key of the upgrade level: "Weapon" + id.
  std::string PrefKey() const { return "Weapon" + std::to_string(id); }
  // Upgrade level 0..9 from the store.
  int Level() const;
  void SetLevel(int level) const;
  // Ammunition of a fresh copy at the stored level.
  int MaxAmmo() const { return baseAmmo + upgradeAmmo * Level(); }
  bool CanBuyWithCoin() const { return priceCoin > 0; }
};

class Weapon : public engine::Component {
 public:
  Weapon();
  ~Weapon() override;
  // Every weapon of a scene (the running engine's when none is named) that is active and not being
  // destroyed, oldest first: the opponents look for loose weapons every frame, and a walk of the whole
  // scene costs too much. The scene keeps the list, so another engine's weapons never show.
  static std::vector<Weapon*> InScene();
  static std::vector<Weapon*> InScene(engine::Scene& scene);

  // Catalogue values (filled by the template loader from the catalogue, by id).
  WeaponRecord record;
  int& id = record.id;
  std::string& itemName = record.itemName;
  int& priceCoin = record.priceCoin;
  int& baseAmmo = record.baseAmmo;
  int& priceUpgrade = record.priceUpgrade;
  int& upgradeAmmo = record.upgradeAmmo;
  std::string& sprName = record.sprName;
  float& damage = record.damage;
  float& shootCooldown = record.shootCooldown;
  float& recoilForce = record.recoilForce;
  Weapon_Attack_Type& attackType = record.attackType;

  float sinceShoot = 10;  // seconds since the last shot; a new copy is ready at once
  bool canShoot = false;  // sinceShoot > shootCooldown, refreshed once a frame
  engine::Ref<engine::GameObject> muzzleTransform;
  // Projectile templates: `bulletTemplate` for Single, Multiple, Burst and Bounce (a bouncing one for
  // Bounce), `grenadeTemplate` for Grenade. Shared between the copies of one weapon template.
  std::shared_ptr<const engine::Template> bulletTemplate;
  std::shared_ptr<const engine::Template> grenadeTemplate;
  engine::Ref<CharacterInformation> owner;  // the holder, none while loose
  int currentAmmo = 0;
  // Emptied and thrown away: it lies there until it is removed, and nobody may take it up again.
  bool discarded = false;
  engine::Ref<engine::ParticleSystem> muzzleFlash;
  int multipleShotCount = 3;
  int burstShotCount = 3;
  engine::Ref<engine::AudioSource> source;
  engine::AudioClipPtr shootSound;
  std::vector<engine::Ref<engine::Collider>> cols;
  engine::Ref<engine::Rigidbody> body;

  // How a shot kicks and spreads; template values, these are the defaults.
  float spreadStep = 10;        // degrees between the projectiles of a spread
  float spreadKick = 20;        // holder push of a spread, times recoilForce, on top of the recoil
  float burstInterval = 0.05f;  // seconds between the projectiles of a burst
  float burstKick = 30;         // weapon push per burst projectile
  float grenadeLaunch = 15;     // impulse along the grenade's forward axis
  float weaponKick = 20;        // weapon push of a recoil
  // A rim round every sprite piece that has none of its own, so the weapon reads on any floor or sky
  // (template values; no width, no rim).
  float outlineWidth = 0;  // world units
  engine::Color outlineColor = engine::Color::Clear();

  static constexpr float kMaxSpin = 15;       // rad/s
  static constexpr float kUprightGain = 500;  // roll towards the aim side's up, per degree
  static constexpr float kDiscardDelay = 1;   // seconds an emptied weapon lies before it goes

  std::string PrefKey() const { return record.PrefKey(); }
  int Level() const { return record.Level(); }
  void SetLevel(int level) const { record.SetLevel(level); }
  int MaxAmmo() const { return record.MaxAmmo(); }
  bool CanBuyWithCoin() const { return record.CanBuyWithCoin(); }

  // Fires if the cool-down is over and ammunition is left; true when it did. `target` does not steer
  // the shot: projectiles leave along the muzzle's forward axis, which the holder turns to the aim.
  bool Shoot(engine::Vec3 target);
  void SingleShoot();
  void MultipleShoot(int count);
  void BurstShoot(int count);
  engine::Routine coroBurstShot(int count);
  void GrenadeShoot();
  void BounceShoot();
  void RecoilForce();
  // The holder lets go of it, and it is removed a second later.
  void DropAndDestroy();

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

 private:
  // A copy of `t` at the muzzle, turned about its own x axis by `spreadDegrees`, armed with this
  // weapon's damage and holder. Null without a template or a muzzle, or when the copy is no
  // projectile.
  Bullet* Launch(const std::shared_ptr<const engine::Template>& t, float spreadDegrees = 0);
  engine::Vec3 MuzzleForward() const;
  void KeepUpright();

  engine::RoutineHandle burst_;
  bool warnedNoProjectile_ = false;
};
