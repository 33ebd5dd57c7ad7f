#pragma once
// A pager for a scroll view: when a drag of the view ends it springs the view so that the child of
// this object nearest the viewport's centre is centred. Put it on the object whose children are the
// pages (a grid inside the scroll view, or the scroll view itself).
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {

class UIScrollView;

class UICenterOnChild : public Component {
 public:
  float springStrength = 8;

  Event<GameObject*> onCenter;  // the centred child changed
  Event<> onFinished;           // the spring arrived

  GameObject* centeredObject() const { return centered_.get(); }
  UIScrollView* scrollView() const;

  // Centres the active child nearest the viewport's centre (along the view's movement).
  void Recenter(bool instant = false);
  // Centres `child` (a child of this object); others are ignored.
  void CenterOn(GameObject* child, bool instant = false);

  void OnStart() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void Hook();
  bool firstFrame_ = true;  // centres once everything has started (a grid lays its pages out first)
  Ref<GameObject> centered_;
  Ref<UIScrollView> hooked_;
  uint64_t token_ = 0;
};

}  // namespace engine
