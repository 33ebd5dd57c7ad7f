/*
 * Reads the JSON catalogue into the weapon, power-up and adventure lists and gives the rest of the
 * game one Storage to find them in. OnCreate loads the lists, then OnStart either registers the
 * component for the whole run or destroys its object when another is registered. Load passes each
 * entry through a Reader, whose checks throw BadCatalogue; Load catches it and publishes the lists
 * only if every section was read. Amounts of power-ups bought are kept in the engine's
 * preferences, not in the lists.
 */
#include "progress/storage.h"

#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

using nlohmann::json;

// Stays null until OnStart has run; instance() searches the scene in the meantime.
Storage* Storage::registered_ = nullptr;

// The names are part of the preference key, for example PowerUpFreeze, so changing one would lose
// the amount players have saved under it.
const char* PowerUpTypeName(PowerUpType t) {
  switch (t) {
    case PowerUpType::Heal: return "Heal";
    case PowerUpType::Immortal: return "Immortal";
    case PowerUpType::Freeze: return "Freeze";
  }
  return "";
}

// Nothing is cached in the object: the count belongs to the type's key, so copies such as the
// shop's selection see the same number. A missing key or no running engine gives 0.
int PowerUp::Amount() const {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->prefs().GetInt(PrefKey(), 0) : 0;
}
// Const because it writes the preference and leaves the object unchanged. Without a running engine
// the value is dropped.
void PowerUp::SetAmount(int value) const {
  if (engine::Engine* e = engine::Engine::Current()) e->prefs().SetInt(PrefKey(), value);
}

namespace {

// A catalogue that cannot be used stops the whole read: a half catalogue would sell weapons with
// made-up stats or send a level to a map that is not there.
struct BadCatalogue : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Typed access to one JSON object, with its path, such as weapons[3], put into the error messages.
// It holds a reference, so the document must outlive it.
class Reader {
 public:
  Reader(const json& j, std::string where) : j_(j), where_(std::move(where)) {
    if (!j_.is_object()) throw BadCatalogue(where_ + " is not an object");
  }
  // A null return means an optional key is absent; a required one throws instead. A key present
  // with a JSON null is returned as a value and then fails the caller's type check.
  const json* Get(const char* key, bool required) const {
    auto it = j_.find(key);
    if (it == j_.end()) {
      if (required) throw BadCatalogue(where_ + "." + key + " is missing");
      return nullptr;
    }
    return &*it;
  }
  int Int(const char* key, int def, int min, bool required = false) const {
    const json* v = Get(key, required);
    if (!v) return def;
    // The value is examined as long long before it is narrowed: 3000000000 is a valid JSON integer
    // but would not fit an int, whereas the ceiling of one billion does. A number written as 2.0
    // is not an integer here and is refused.
    if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > 1'000'000'000)
      throw BadCatalogue(where_ + "." + key + " must be a whole number of at least " + std::to_string(min));
    return v->get<int>();
  }
  float Float(const char* key, float def) const {
    const json* v = Get(key, false);
    if (!v) return def;
    // Whole numbers are accepted too, so 20 and 20.0 both work. The range is tested as double
    // before the value is narrowed to float.
    if (!v->is_number() || v->get<double>() < 0 || v->get<double>() > 1e6)
      throw BadCatalogue(where_ + "." + key + " must be a number, 0 or more");
    return v->get<float>();
  }
  std::string Text(const char* key, const std::string& def, bool required = false) const {
    const json* v = Get(key, required);
    if (!v) return def;
    if (!v->is_string()) throw BadCatalogue(where_ + "." + key + " must be text");
    return v->get<std::string>();
  }
  // Names are matched exactly, including case. The accepted names are collected while searching,
  // so a failed match, or a value that is not text, can report them all, as in "Heal, Immortal,
  // Freeze".
  template <class E>
  E Choice(const char* key, E def, std::initializer_list<std::pair<const char*, E>> names) const {
    const json* v = Get(key, false);
    if (!v) return def;
    std::string list;
    for (auto& [name, value] : names) {
      if (v->is_string() && v->get<std::string>() == name) return value;
      list += (list.empty() ? "" : ", ") + std::string(name);
    }
    throw BadCatalogue(where_ + "." + key + " must be one of " + list);
  }
  // An unknown key only warns. A misspelled optional field would otherwise take its default with
  // no sign of why.
  void OnlyKeys(std::initializer_list<const char*> keys) const {
    for (auto& [k, v] : j_.items()) {
      bool known = false;
      for (const char* name : keys) known = known || k == name;
      if (!known) engine::Log::Warning("catalogue: " + where_ + "." + k + " is not a catalogue field; ignored");
    }
  }

 private:
  const json& j_;
  std::string where_;
};

// The root must already be known to be an object. An empty list is accepted; a missing key or
// another kind of value is not.
const json& List(const json& root, const char* key) {
  auto it = root.find(key);
  if (it == root.end() || !it->is_array()) throw BadCatalogue(std::string(key) + " must be a list");
  return *it;
}

WeaponRecord ReadWeapon(const json& j, const std::string& where) {
  Reader r(j, where);
  r.OnlyKeys({"id", "itemName", "sprName", "priceCoin", "baseAmmo", "upgradeAmmo", "priceUpgrade", "damage",
              "shootCooldown", "recoilForce", "attackType", "template"});
  // Optional fields pass the record's own initial value as the default, so those defaults live in
  // WeaponRecord alone. Only id, itemName and template must be present.
  WeaponRecord w;
  w.id = r.Int("id", 0, 0, true);
  w.itemName = r.Text("itemName", "", true);
  w.sprName = r.Text("sprName", w.sprName);
  // Negative prices are let through on purpose of range: the shop hides its coin button for any
  // price not above 0.
  w.priceCoin = r.Int("priceCoin", w.priceCoin, -1'000'000'000);
  w.baseAmmo = r.Int("baseAmmo", w.baseAmmo, 1);
  w.upgradeAmmo = r.Int("upgradeAmmo", w.upgradeAmmo, 0);
  w.priceUpgrade = r.Int("priceUpgrade", w.priceUpgrade, 0);
  w.damage = r.Float("damage", w.damage);
  w.shootCooldown = r.Float("shootCooldown", w.shootCooldown);
  w.recoilForce = r.Float("recoilForce", w.recoilForce);
  w.attackType = r.Choice<Weapon_Attack_Type>("attackType", w.attackType,
                                              {{"Single", Weapon_Attack_Type::Single},
                                               {"Multiple", Weapon_Attack_Type::Multiple},
                                               {"Burst", Weapon_Attack_Type::Burst},
                                               {"Grenade", Weapon_Attack_Type::Grenade},
                                               {"Bounce", Weapon_Attack_Type::Bounce}});
  w.templatePath = r.Text("template", "", true);
  return w;
}

PowerUp ReadPowerUp(const json& j, const std::string& where) {
  Reader r(j, where);
  r.OnlyKeys({"type", "itemName", "price", "desc", "sprName"});
  PowerUp p;
  // Choice would quietly turn a missing type into the default, Heal. Asking Get for it as required
  // first makes the absence an error.
  if (!r.Get("type", true)) return p;
  p.type = r.Choice<PowerUpType>(
      "type", p.type,
      {{"Heal", PowerUpType::Heal}, {"Immortal", PowerUpType::Immortal}, {"Freeze", PowerUpType::Freeze}});
  p.itemName = r.Text("itemName", "", true);
  p.price = r.Int("price", 0, 0);
  p.desc = r.Text("desc", "");
  p.sprName = r.Text("sprName", "");
  return p;
}

AdventureData ReadAdventure(const json& j, const std::string& where) {
  Reader r(j, where);
  r.OnlyKeys({"requiredStars", "connectedPrefabID"});
  AdventureData a;
  a.requiredStars = r.Int("requiredStars", 0, 0);
  const json* maps = r.Get("connectedPrefabID", true);
  if (!maps->is_array() || maps->empty()) throw BadCatalogue(where + ".connectedPrefabID must be a list of map ids");
  // The order of the list is kept, because the position of a map id is its level. An empty list
  // was refused above, so an adventure has at least one level.
  for (const json& m : *maps) {
    if (!m.is_number_integer() || m.get<long long>() < 0 || m.get<long long>() > 1'000'000)
      throw BadCatalogue(where + ".connectedPrefabID must hold map ids (whole numbers, 0 or more)");
    a.connectedPrefabID.push_back(m.get<int>());
  }
  return a;
}

}  // namespace

Storage::~Storage() {
  // The test matters for a duplicate: removing it must not unregister the instance still in use.
  if (registered_ == this) registered_ = nullptr;
}

// The search covers the time between creation and OnStart, when lists may be loaded but nothing is
// registered. The result can be null, so callers have to check it.
Storage* Storage::instance() {
  if (registered_) return registered_;
  engine::Engine* e = engine::Engine::Current();
  return e ? e->scene().FindObjectOfType<Storage>() : nullptr;
}

bool Storage::Load(const std::string& resourcePath) {
  // The old lists go first, so a failed reload leaves nothing of the earlier catalogue behind.
  // Pointers obtained from FindWeapon become invalid here.
  weapons.clear();
  powerUps.clear();
  adventures.clear();
  std::optional<json> root = engine::Resources::LoadJson(resourcePath);
  if (!root) return false;  // LoadJson has said why
  std::vector<WeaponRecord> w;
  std::vector<PowerUp> p;
  std::vector<AdventureData> a;
  try {
    if (!root->is_object()) throw BadCatalogue("the catalogue is not an object");
    const json& jw = List(*root, "weapons");
    std::set<int> ids;
    for (size_t i = 0; i < jw.size(); ++i) {
      w.push_back(ReadWeapon(jw[i], "weapons[" + std::to_string(i) + "]"));
      // The id is the owned-item id and the upgrade key: two weapons must not share one.
      if (!ids.insert(w.back().id).second)
        throw BadCatalogue("weapons[" + std::to_string(i) + "].id " + std::to_string(w.back().id) + " is taken");
    }
    const json& jp = List(*root, "powerUps");
    for (size_t i = 0; i < jp.size(); ++i) p.push_back(ReadPowerUp(jp[i], "powerUps[" + std::to_string(i) + "]"));
    const json& ja = List(*root, "adventures");
    for (size_t i = 0; i < ja.size(); ++i) a.push_back(ReadAdventure(ja[i], "adventures[" + std::to_string(i) + "]"));
  } catch (const BadCatalogue& e) {
    engine::Log::Error("catalogue " + resourcePath + ": " + e.what() + "; the catalogue is left empty");
    return false;
  }
  // Reached only after all three sections passed; an error in the last adventure therefore also
  // keeps the weapons already read from being published.
  weapons = std::move(w);
  powerUps = std::move(p);
  adventures = std::move(a);
  return true;
}

// Load refuses duplicate ids, so the first match is the only one in a loaded catalogue. The
// pointer leads into the vector and must not be kept across a Load or any change to the list.
const WeaponRecord* Storage::FindWeapon(int id) const {
  for (const WeaponRecord& w : weapons)
    if (w.id == id) return &w;
  return nullptr;
}

// Loading at creation has the lists ready before OnStart runs. A component with no catalogue name
// starts with empty lists.
void Storage::OnCreate() {
  if (!catalogue.empty()) Load(catalogue);
}

void Storage::OnStart() {
  // The first instance to start wins and is kept across scene changes; a later one takes its whole
  // game object with it.
  if (!registered_) {
    registered_ = this;
    scene().DontDestroyOnLoad(gameObject());
  } else if (registered_ != this) {
    scene().Destroy(gameObject());
  }
}

// Clears the registration as soon as the component is taken down, without waiting for the
// destructor, so instance() does not hand out a component being destroyed.
void Storage::OnDestroyed() {
  if (registered_ == this) registered_ = nullptr;
}
