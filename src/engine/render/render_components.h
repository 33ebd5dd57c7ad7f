#pragma once
// Template loaders for the drawing components:
//
//   LineRenderer    width, color, caps, sortingOrder, outlineWidth (0..10), outlineColor
//   SpriteRenderer  sprite, color, size [w, h], sortingOrder, outlineWidth (0..10), outlineColor
//   Camera          orthographicSize, backgroundColor, cullingMask
//   ParticleSystem  duration, looping, playOnAwake, startLifetime/startSpeed/startSize (a number or
//                   [min, max]), startColor, gravityModifier, maxParticles (0..10000), colorOverLifetime,
//                   endColor, endSizeScale, sprite, rateOverTime (0..10000), bursts [{"time", "count"}]
//                   (count 0..10000), shape ("cone" | "sphere"), coneAngle, radius, planar,
//                   sortingLayer, sortingOrder
// Every field may be left out; a value that cannot be used is reported and the default kept. The
// particle caps keep a bad effect file from stalling a frame with emissions the cap throws away.
namespace engine {

class FieldReader;
class LineRenderer;
class ParticleSystem;

void RegisterRenderComponents();

// The same readers, for loaders that make these components themselves.
void ReadLineRenderer(LineRenderer& line, const FieldReader& r);
void ReadParticleSystem(ParticleSystem& ps, const FieldReader& r);

}  // namespace engine
