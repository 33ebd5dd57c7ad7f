#pragma once
// What the canvases show, as data for tests and QA (`--ui-dump`): one object per active, enabled
// widget, canvases in their drawing order and widgets in theirs (bottom first):
//   {"path": "UI/Menu/Endless", "kind": "button", "text": "Endless",
//    "x": 750, "y": 420, "w": 420, "h": 120, "interactable": true, "focused": true, "alpha": 1}
// path: the object names from the scene's root, joined by "/". kind: "button" (a widget with a
// UIButton), "label", "sprite", "texture", "scrollview" or "widget". text: a label's text without its
// colour codes; a button's, the texts of the active labels inside it, joined by a space; else "".
// x, y, w, h: the rectangle in canvas pixels, origin top left, y down (where --input clicks).
// interactable: a pointer would press it (an enabled button or a box, on a layer a camera takes).
// focused: it has the keyboard and game controller's focus. alpha: its colour's, times the fades above it.
// textRect (labels with text): [x, y, w, h] of the text as it is drawn, in canvas pixels.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/scene.h"

namespace engine {

nlohmann::ordered_json DumpUI(Scene& scene);
// Writes DumpUI as JSON, one widget a line; false with *error when the file cannot be written.
bool WriteUIDump(Scene& scene, const std::string& path, std::string* error);

}  // namespace engine
