#include "character/camera_shake_controller.h"

CameraShakeController* CameraShakeController::_instance = nullptr;
CameraShakeController* CameraShakeController::Instance() { return _instance; }
void CameraShakeController::AddShake(engine::Vec3) {}
void CameraShakeController::OnCreate() {}
void CameraShakeController::OnStart() {}
void CameraShakeController::OnPhysicsStep() {}
void CameraShakeController::OnDestroyed() {}
