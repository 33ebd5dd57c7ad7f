#include "progress/storage.h"

Storage* Storage::registered_ = nullptr;
const char* PowerUpTypeName(PowerUpType t) {
  switch (t) {
    case PowerUpType::Heal: return "Heal";
    case PowerUpType::Immortal: return "Immortal";
    case PowerUpType::Freeze: return "Freeze";
  }
  return "";
}
int PowerUp::Amount() const { return 0; }
void PowerUp::SetAmount(int) const {}
Storage* Storage::instance() { return registered_; }
bool Storage::Load(const std::string&) { return false; }
void Storage::OnStart() {}
void Storage::OnDestroyed() {}
