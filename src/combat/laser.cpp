#include "combat/laser.h"

#include "engine/app/engine.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/game_object.h"

engine::Vec3 Laser::BeamDirection() const {
  return startRaycastPoint ? startRaycastPoint->transform().right() : engine::Vec3{};
}

bool Laser::CastAndDraw() {
  engine::GameObject* start = startRaycastPoint.get();
  engine::Engine* eng = engine::Engine::Current();
  if (!start || !eng) {
    hit.reset();
    return false;
  }
  engine::Vec3 origin = start->transform().position();
  engine::Vec3 dir = BeamDirection().Normalized();
  ray = {origin, dir};
  hit.reset();
  if (dir.SqrLength() > 0) hit = eng->physics().Raycast(origin, dir, maxLaserDistance);
  // The end marker where the beam stops: at the hit, else at full length along the beam (which is
  // local (maxLaserDistance, 0, 0) for a marker under an unscaled start point).
  engine::Vec3 end = hit ? hit->point : origin + dir * maxLaserDistance;
  // The marker faces back out of what was hit (back along the beam in the open), so an end effect cast
  // as a cone sprays out of the surface, never through it.
  if (endLaser) endLaser->transform().SetPositionAndRotation(end, engine::Quat::LookRotation(hit ? hit->normal : -dir));
  if (engine::LineRenderer* line = laserbeam.get()) {
    line->useWorldSpace = true;
    line->SetPositionCount(2);
    line->SetPosition(0, origin);
    line->SetPosition(1, end);
  }
  return true;
}

void Laser::OnFrame() { CastAndDraw(); }
