#pragma once
// The static catalogue: weapon records, power-ups and adventures, read from assets/ once. One Storage
// is registered for the whole run; a later one removes its own object.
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
  // Bought in the shop so far; separate from the in-match stocks.
  int Amount() const;
  void SetAmount(int value) const;
};

struct AdventureData {
  int requiredStars = 0;
  std::vector<int> connectedPrefabID;  // the map of each level
};

class Storage : public engine::Component {
 public:
  ~Storage() override;

  // The registered instance, or the first live one in the scene.
  static Storage* instance();

  std::string catalogue = "catalogue.json";  // read when the component is created
  std::vector<WeaponRecord> weapons;
  std::vector<PowerUp> powerUps;
  std::vector<AdventureData> adventures;

  // Reads the catalogue resource (e.g. "catalogue.json"). Unusable data leaves all three lists empty,
  // says why in one error line and returns false.
  bool Load(const std::string& resourcePath);

  // The weapon record with this id, or nullptr.
  const WeaponRecord* FindWeapon(int id) const;

  void OnCreate() override;
  void OnStart() override;
  void OnDestroyed() override;

 private:
  static Storage* registered_;
};
