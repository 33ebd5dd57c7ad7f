// The side-on camera: +x into the screen, screen right is world -z, screen up is world +y.
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

struct Case {
  Vec3 camPos;
  float size;
  Vec3 world;
  Vec2 screen;
};

TEST(Camera, WorldToScreenAndBack) {
  // 1080 / 2 / 5 = 108 pixels a unit at size 5.
  const std::vector<Case> cases = {
      {{0, 0, 0}, 5, {0, 0, 0}, {960, 540}},
      {{0, 0, 0}, 5, {0, 5, 0}, {960, 0}},           // top edge
      {{0, 0, 0}, 5, {0, -5, 0}, {960, 1080}},       // bottom edge
      {{0, 0, 0}, 5, {0, 0, -1}, {960 + 108, 540}},  // -z is to the right
      {{0, 0, 0}, 5, {0, 0, 1}, {960 - 108, 540}},
      {{7, 0, 0}, 5, {-3, 1, -2}, {960 + 216, 540 - 108}},  // depth does not matter
      {{0, 2, 3}, 5, {0, 2, 3}, {960, 540}},                // the camera's own position is the middle
      {{0, 2, 3}, 10, {0, 12, -14.7777f}, {960 + 17.7777f * 54, 0}},
  };
  Engine eng;
  Camera* cam = eng.scene().CreateObject("cam")->AddComponent<Camera>();
  for (const Case& c : cases) {
    cam->transform().SetPosition(c.camPos);
    cam->orthographicSize = c.size;
    Vec2 s = cam->WorldToScreen(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-2) << c.world.y << "," << c.world.z;
    EXPECT_NEAR(s.y, c.screen.y, 1e-2) << c.world.y << "," << c.world.z;
    Vec3 back = cam->ScreenToWorld(c.screen, 4);
    EXPECT_NEAR(back.x, c.camPos.x + 4, 1e-4);
    EXPECT_NEAR(back.y, c.world.y, 1e-3);
    EXPECT_NEAR(back.z, c.world.z, 1e-3);
  }
}

TEST(Camera, FollowsTheCanvasSize) {
  Engine eng;
  Camera* cam = eng.scene().CreateObject("cam")->AddComponent<Camera>();
  cam->canvasSize = {1280, 720};
  cam->orthographicSize = 4;
  EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), 90);
  EXPECT_NEAR(cam->worldSize().x, 1280 / 90.0f, 1e-4);
  Vec2 s = cam->WorldToScreen({0, 4, -1});
  EXPECT_NEAR(s.x, 640 + 90, 1e-3);
  EXPECT_NEAR(s.y, 0, 1e-3);
}

TEST(Camera, MainPrefersTheTaggedCameraAndForgetsDisabledOnes) {
  Engine eng;
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = eng.scene().CreateObject("a")->AddComponent<Camera>();
  GameObject* bObj = eng.scene().CreateObject("b");
  Camera* b = bObj->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), a);
  bObj->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), b);
  bObj->SetActive(false);
  EXPECT_EQ(Camera::main(), a);
  eng.scene().Destroy(a->gameObject());
  eng.StepFrame();
  EXPECT_EQ(Camera::main(), nullptr);
  {
    Engine other;  // another engine's scene has its own cameras
    EXPECT_EQ(Camera::main(), nullptr);
  }
}

}  // namespace
