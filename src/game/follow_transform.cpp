/*
 * Writes the position in OnFrame, and leaves it alone while no target is set.
 */
#include "game/follow_transform.h"

#include "engine/scene/game_object.h"

void FollowTransform::OnFrame() {
  if (transformToFollow) transform().SetPosition(transformToFollow->transform().position());
}
