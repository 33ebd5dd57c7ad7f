#pragma once
// Template loaders for the UI components, so screens can be authored as data: "UIRoot", "UIPanel",
// "UICamera", "Widget", "UILabel", "UISprite", "UITexture", "UIButton", "UIGrid", "UIScrollView",
// "UICenterOnChild", "TweenPosition", "TweenScale", "TweenRotation", "TweenAlpha". Fields are named
// as the C++ members; see ui_components.cpp for the list. Called once at start-up.

namespace engine {

void RegisterUIComponents();

}  // namespace engine
