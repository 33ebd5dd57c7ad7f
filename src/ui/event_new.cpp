/*
 * Switches the notice panel on and narrows the camera's event mask, skipping whichever is not set.
 */
#include "ui/event_new.h"

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

void EventNew::show() {
  if (agepanel) agepanel->SetActive(true);
  if (camera) camera->eventMask = 1u;  // layer 0 only
}
