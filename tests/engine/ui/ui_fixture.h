#pragma once
// A canvas at the reference size with a camera, widgets made in one line, and pointer input fed
// through the engine's input like the window would.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "recording_draw2d.h"

namespace engine::test {

inline void ExpectRect(const Rect& r, const Rect& want, float eps = 0.01f) {
  EXPECT_NEAR(r.x, want.x, eps);
  EXPECT_NEAR(r.y, want.y, eps);
  EXPECT_NEAR(r.w, want.w, eps);
  EXPECT_NEAR(r.h, want.h, eps);
}

struct UIFixture : ::testing::Test {
  Engine engine;
  GameObject* canvas = nullptr;
  UIRoot* root = nullptr;
  UICamera* camera = nullptr;

  void SetUp() override {
    canvas = engine.scene().CreateObject("canvas");
    root = canvas->AddComponent<UIRoot>();
    camera = canvas->AddComponent<UICamera>();
  }

  Input& input() { return InputSystem::Install(engine).input(); }

  // A widget of type T, w × h, at local position (x, y) under `parent` (the canvas by default).
  template <class T = Widget>
  T* Make(const std::string& name, float w, float h, float x = 0, float y = 0, GameObject* parent = nullptr) {
    GameObject* o = engine.scene().CreateObject(name, &(parent ? parent : canvas)->transform());
    T* t = o->GetComponent<T>();
    if (!t) t = o->AddComponent<T>();
    t->width = w;
    t->height = h;
    o->transform().SetLocalPosition({x, y, 0});
    return t;
  }
  GameObject* Group(const std::string& name, float x = 0, float y = 0, GameObject* parent = nullptr) {
    GameObject* o = engine.scene().CreateObject(name, &(parent ? parent : canvas)->transform());
    o->transform().SetLocalPosition({x, y, 0});
    return o;
  }

  // Each call is one frame: the event is fed, then applied and dispatched at the frame's start.
  void Down(Vec2 p, int id = Input::kMouse) { Frame(InputEvent::Down(p, id)); }
  void Move(Vec2 p, int id = Input::kMouse) { Frame(InputEvent::Move(p, id)); }
  void Up(Vec2 p, int id = Input::kMouse) { Frame(InputEvent::Up(p, id)); }
  void Frame(const InputEvent& e) {
    input().Feed(e);
    engine.StepFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.StepFrame();
  }
};

}  // namespace engine::test
