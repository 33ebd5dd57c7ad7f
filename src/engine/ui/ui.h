#pragma once
// Everything of the UI toolkit in one include.
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/center_on_child.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
