/*
 * Opens the canvas frame and paints it back to front, leaving EndFrame to the caller, which can
 * still save the picture first.
 */
#include "engine/window/frame.h"

#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_system.h"

namespace engine {

void DrawFrame(Engine& engine, Canvas& canvas) {
  Camera* cam = Camera::MainIn(engine.scene());
  // Without a main camera the frame starts black and only the UI is drawn on it.
  canvas.BeginFrame(cam ? cam->backgroundColor : Color::Black());
  if (cam) RenderWorld(engine.scene(), canvas, *cam);
  DrawUI(engine.scene(), canvas);
}

void UseAtlasSpriteSizes() {
  UISprite::SetPixelSizeSource([](std::string_view name) {
    const SpriteInfo* s = SpriteAtlas::Default().Find(name);
    return s ? s->pixelSize : Vec2{};
  });
}

}  // namespace engine
