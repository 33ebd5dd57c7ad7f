#pragma once
// Drawing one frame of an engine onto a canvas: the main camera's background and world renderers, then
// the UI on top. The window and the off-screen back end both draw through this.
namespace engine {

class Engine;
class Canvas;

void DrawFrame(Engine& engine, Canvas& canvas);

// Lets UI sprites size themselves to their pixels without a canvas (headless runs lay out too).
void UseAtlasSpriteSizes();

}  // namespace engine
