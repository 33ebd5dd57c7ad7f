#pragma once
// Template loaders for the physics components: "Rigidbody", "BoxCollider", "SphereCollider",
// "CapsuleCollider", "ConfigurableJoint", "ConstantForce". Fields are named as the C++ members, in
// camelCase; see physics_components.cpp for the list. Called once at start-up.

namespace engine {

void RegisterPhysicsComponents();

}  // namespace engine
