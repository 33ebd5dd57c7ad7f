#pragma once
// A weapon: the component on a weapon template and, read from the catalogue, its shop record.
#include <string>

#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Rigidbody;
}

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

  // The owned-item id and the key of the upgrade level: "Weapon" + id.
  std::string PrefKey() const { return "Weapon" + std::to_string(id); }
  // Upgrade level 0..9 from the store.
  int Level() const;
  void SetLevel(int level) const;
};

class Weapon : public engine::Component {
 public:
  WeaponRecord record;
  int& id = record.id;
  engine::Ref<CharacterInformation> owner;
  engine::Ref<engine::Rigidbody> body;

  std::string PrefKey() const { return record.PrefKey(); }
};
