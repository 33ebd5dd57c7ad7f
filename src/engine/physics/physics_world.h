#pragma once
// Placeholder until the Bullet world lands.
namespace engine {
class PhysicsWorld {
 public:
  void Step(float dt) { (void)dt; }
  void DispatchContacts() {}
};
}  // namespace engine
