#pragma once
namespace engine {
class Collision {};
}  // namespace engine
