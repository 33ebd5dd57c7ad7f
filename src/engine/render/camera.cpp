/*
 * Maps between world units and canvas pixels for the side-on view, and chooses a scene's main
 * camera. Both conversions scale by pixelsPerUnit, so ScreenToWorld followed by WorldToScreen
 * gives back the same pixel at any depth. Enabling adds a camera to its scene's registry;
 * disabling or destruction removes it, and MainIn scans what remains.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

#include "engine/app/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {
// The enabled cameras of one scene, in the order they were enabled.
using Cameras = std::vector<Camera*>;
}  // namespace

float Camera::pixelsPerUnit() const {
  // The floor keeps a zero or negative size from dividing by zero or flipping the picture. On a
  // 1080-high canvas, size 5 gives 540 / 5 = 108 pixels per unit.
  float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
  return canvasSize.y * 0.5f / size;
}

Vec2 Camera::WorldToScreen(const Vec3& world) const {
  Vec3 c = gameObject()->transform().position();
  float ppu = pixelsPerUnit();
  return {canvasSize.x * 0.5f - (world.z - c.z) * ppu, canvasSize.y * 0.5f - (world.y - c.y) * ppu};
}

Vec3 Camera::ScreenToWorld(Vec2 screen, float depth) const {
  Vec3 c = gameObject()->transform().position();
  float ppu = pixelsPerUnit();
  return {c.x + depth, c.y + (canvasSize.y * 0.5f - screen.y) / ppu, c.z - (screen.x - canvasSize.x * 0.5f) / ppu};
}

Vec2 Camera::worldSize() const {
  float ppu = pixelsPerUnit();
  return {canvasSize.x / ppu, canvasSize.y / ppu};
}

void Camera::OnEnabled() {
  auto& cams = scene().Registry<Cameras>();
  if (std::find(cams.begin(), cams.end(), this) == cams.end()) cams.push_back(this);
}

void Camera::OnDisabled() { std::erase(scene().Registry<Cameras>(), this); }

Camera::~Camera() {
  if (gameObject()) std::erase(scene().Registry<Cameras>(), this);
}

Camera* Camera::main() {
  Engine* eng = Engine::Current();
  return eng ? MainIn(eng->scene()) : nullptr;
}

Camera* Camera::MainIn(const Scene& scene) {
  Camera* first = nullptr;
  for (Camera* c : scene.Registry<Cameras>()) {
    if (!c->isActiveAndEnabled()) continue;
    // A tagged camera wins at once, even over untagged ones enabled earlier.
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

}  // namespace engine
