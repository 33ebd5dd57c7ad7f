#pragma once
// Shapes for sprites: signed distances (negative inside) in a sprite's own units — origin in the
// middle, y up, 1 = half the sprite's shorter side — a few ways to combine them, and the layers a
// SpriteAtlas paints from them. The engine draws its own sprites with these, and a program its own.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/sprite_atlas.h"

namespace engine::shapes {

using Sdf = std::function<float(Vec2)>;

Sdf Circle(Vec2 c, float r);
Sdf Ring(Vec2 c, float r, float halfThickness);
Sdf Box(Vec2 c, Vec2 half, float radius = 0);
Sdf Segment(Vec2 a, Vec2 b, float r);
// Any simple polygon; `round` grows it by that much with rounded corners.
Sdf Polygon(std::vector<Vec2> v, float round = 0);
std::vector<Vec2> RegularPolygon(int n, float r, float startDeg = 90);
std::vector<Vec2> StarPoints(int points, float outer, float inner);
// The classic two-lobed heart, point at the bottom, fitted to the sprite.
Sdf Heart(float scale);
Sdf Rotated(Sdf s, float degrees);
Sdf Union(std::vector<Sdf> parts);
Sdf Minus(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
// Half-plane of points with dot(p, n) > offset.
Sdf HalfPlane(Vec2 n, float offset);

// A shape filled with one colour, its edge smoothed over one atlas pixel.
SpriteAtlas::Layer Fill(Sdf s, Color c);
// A soft round blob, brightest in the middle: for particles and glows.
SpriteAtlas::Layer Soft(Color c);

Color Gray(float v, float a = 1);
Color Rgb(int r, int g, int b);

}  // namespace engine::shapes
