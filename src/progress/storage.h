#pragma once
// The static catalogue: weapon records, power-ups and adventures, read from assets/ once.
#include <string>
#include <vector>

#include "combat/weapon.h"
#include "engine/scene/component.h"

enum class PowerUpType { Heal = 0, Immortal = 1, Freeze = 2 };
enum class ShopItemType { Player = 0, Weapon = 1, PowerUp = 2, SpecialBundle = 3 };
const char* PowerUpTypeName(PowerUpType t);

struct PowerUp {
  PowerUpType type = PowerUpType::Heal;
  std::string itemName;
  int price = 0;
  std::string desc;
  std::string sprName;

  std::string PrefKey() const { return std::string("PowerUp") + PowerUpTypeName(type); }
  int Amount() const;
  void SetAmount(int value) const;
};

struct AdventureData {
  int requiredStars = 0;
  std::vector<int> connectedPrefabID;  // the map of each level
};

class Storage : public engine::Component {
 public:
  // The registered instance, or the first live one in the scene.
  static Storage* instance();

  std::vector<WeaponRecord> weapons;
  std::vector<PowerUp> powerUps;
  std::vector<AdventureData> adventures;

  // Reads the catalogue resource (e.g. "catalogue.json"); false with an error line when unusable.
  bool Load(const std::string& resourcePath);

  void OnStart() override;
  void OnDestroyed() override;

 private:
  static Storage* registered_;
};
