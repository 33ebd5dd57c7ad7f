/*
 * Switches the UI camera's event mask between all 32 layers and layer 0.
 */
#include "ui/ray_new.h"

#include "engine/ui/canvas.h"

void RayNew::onShow() {
  if (auto* camera = GetComponent<engine::UICamera>()) camera->eventMask = 0xFFFFFFFFu;
}

void RayNew::onClose() {
  if (auto* camera = GetComponent<engine::UICamera>()) camera->eventMask = 1u;
}
