#pragma once
// The stickman's colour: the base colour and the hit flash that fades back to it.
//
// Two things keep a body readable. The limbs of the side away from the camera are painted `farShade`
// times the colour, drawn one sorting order behind the rest and `farOffset` towards where the body
// faces (as if seen a little from the front), so a standing stickman shows both legs and both arms;
// which side is away follows the turn of the `facing` body (its +x, the body's right, pointing away
// from the camera means the right side is the far one). And while a flash runs, every
// line and sprite keeps a rim `rimWidth` wide in the stickman's own colour round the flash colour, so
// a white-flashed stickman is still known by its colour.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class LineRenderer;
class SpriteRenderer;
}  // namespace engine

class CharacterRenderer : public engine::Component {
 public:
  engine::Color baseColor{0, 0, 0, 0};
  std::vector<engine::Ref<engine::LineRenderer>> lines;
  std::vector<engine::Ref<engine::SpriteRenderer>> sprites;
  float lerping = 0;
  engine::Color hitColor = engine::Color::White();
  float hitTime = 0.5f;
  // Objects the template names whose renderers may only appear at creation (parts that make their own):
  // their renderers join `lines` / `sprites` at the next SetColor or frame.
  std::vector<engine::Ref<engine::GameObject>> pendingLines, pendingSprites;

  // The objects of the limb lines of each side (among those of `lines`), and the body that turns.
  std::vector<engine::Ref<engine::GameObject>> leftLimbs, rightLimbs;
  engine::Ref<engine::GameObject> facing;
  float farShade = 1;   // 0..1, times the red, green and blue of the far side's limbs
  float farOffset = 0;  // world units the far side's limbs are drawn towards the body's front
  float rimWidth = 0;   // world units of own colour round the flash colour; 0: no rim

  void SetColor(engine::Color c, bool init);
  void FlashColorOnHit();

  // True while the right side's limbs are the far ones.
  bool farIsRight() const { return farIsRight_; }
  // Whether a line is one of the far side's limbs now.
  bool IsFar(const engine::LineRenderer& line) const;
  // The colour a line of the far side is painted for `c`.
  engine::Color FarShade(engine::Color c) const;

  void OnFrame() override;

 private:
  void TakePending();
  // Repaints every line and sprite with the colour painted last.
  void Paint();
  // Reads the turn of `facing`; true when the far side changed.
  bool UpdateFarSide();
  // Moves the far limbs' drawing off the near ones.
  void PlaceFarLimbs();

  engine::Color painted_{0, 0, 0, 0};
  bool farIsRight_ = false;
  bool sideKnown_ = false;
};
