#include "character/part_renderer.h"

#include "engine/app/engine.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/game_object.h"

void PartRenderer::OnStart() {
  if (!line) line = GetComponent<engine::LineRenderer>();
  if (line) line->SetPositionCount(static_cast<int>(transforms.size()));
  OnFrame();
}

void PartRenderer::OnFrame() {
  // The line is only ever looked at.
  if (const engine::Engine* e = scene().engine(); e && e->picturesUnseen()) return;
  engine::LineRenderer* l = line.get();
  if (!l) return;
  if (l->positionCount() != static_cast<int>(transforms.size()))
    l->SetPositionCount(static_cast<int>(transforms.size()));
  for (size_t i = 0; i < transforms.size(); ++i) {
    // A joint that is gone keeps its last point rather than snapping the line to the origin.
    if (!transforms[i]) continue;
    engine::Vec3 p = transforms[i]->transform().position();
    l->SetPosition(static_cast<int>(i), {0, p.y + offset.y, p.z + offset.z});
  }
  if (!l->enabled()) l->SetEnabled(true);
}
