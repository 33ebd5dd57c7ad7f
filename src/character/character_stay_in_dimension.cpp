#include "character/character_stay_in_dimension.h"

#include "engine/scene/game_object.h"

void CharacterStayInDimension::OnAfterFrame() {
  engine::Transform& t = transform();
  if (type == Type::position || type == Type::positionAndRotation) {
    engine::Vec3 p = t.position();
    if (p.x != 0) t.SetPosition({0, p.y, p.z});
  }
  if (type == Type::rotation || type == Type::positionAndRotation) {
    engine::Vec3 along = t.parent() ? t.parent()->forward() : engine::Vec3::Forward();
    along.x = 0;
    // A parent facing straight across the plane gives no direction in it: leave the rotation.
    if (along.SqrLength() > 1e-8f) t.SetRotation(engine::Quat::LookRotation(along, engine::Vec3::Up()));
  }
}
