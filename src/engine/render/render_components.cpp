/*
 * Fills the drawing components from template JSON. Registration ties a builder to each component
 * name; the builder adds the component to the object, wraps the JSON in a FieldReader and copies
 * the fields over. Reads through the FieldReader helpers pass a value already in the component as
 * the default, so defaults live in the component classes and not here. The particle and line
 * readers are separate functions, so other loaders can use them on components they made.
 */
#include "engine/render/render_components.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/template.h"

namespace engine {

namespace {

using nlohmann::json;

// An outline is a rim, not a second shape: a few tenths of a unit at most.
constexpr float kMaxOutline = 10;

// A constant, or [min, max].
MinMax Range(const FieldReader& r, const char* key, MinMax def) {
  const json* v = r.Get(key);
  if (!v) return def;
  // Tested as a float because a number such as 1e300 is finite in JSON but not once narrowed to
  // the type the range holds.
  auto finite = [](const json& n) { return n.is_number() && std::isfinite(n.get<float>()); };
  if (finite(*v)) return MinMax(v->get<float>());
  if (v->is_array() && v->size() == 2 && finite((*v)[0]) && finite((*v)[1]))
    return MinMax((*v)[0].get<float>(), (*v)[1].get<float>());
  r.Error(key, "needs a number or [min, max]");
  return def;
}

}  // namespace

// Values already set on the system count as the defaults, so a caller can preset a field and let
// the template override it.
void ReadParticleSystem(ParticleSystem& ps, const FieldReader& r) {
  ps.duration = r.AtLeast("duration", ps.duration, 0);
  ps.looping = r.Bool("looping", ps.looping);
  ps.playOnAwake = r.Bool("playOnAwake", ps.playOnAwake);
  ps.startLifetime = Range(r, "startLifetime", ps.startLifetime);
  ps.startSpeed = Range(r, "startSpeed", ps.startSpeed);
  ps.startSize = Range(r, "startSize", ps.startSize);
  ps.startColor = r.Colour("startColor", ps.startColor);
  ps.gravityModifier = r.Float("gravityModifier", ps.gravityModifier);
  ps.maxParticles = r.Int("maxParticles", ps.maxParticles, 0, 10000);
  ps.colorOverLifetime = r.Bool("colorOverLifetime", ps.colorOverLifetime);
  ps.endColor = r.Colour("endColor", ps.endColor);
  ps.endSizeScale = r.Float("endSizeScale", ps.endSizeScale);
  ps.sprite = r.String("sprite", ps.sprite);
  ps.rateOverTime = r.Within("rateOverTime", ps.rateOverTime, 0, 1e4f);
  if (const json* b = r.Get("bursts")) {
    // Entries gather in a local list and the first bad one ends the loop, so the system takes the
    // whole list or keeps the bursts it had. An empty list is valid and clears them.
    std::vector<ParticleBurst> bursts;
    bool ok = b->is_array();
    for (size_t i = 0; ok && i < b->size(); ++i) {
      const json& e = (*b)[i];
      // The type tests must come first: value() throws when a key holds another type than its
      // default, and && stops before that. A missing key counts as 0, so an entry with only a time
      // passes as a burst of no particles.
      ok = e.is_object() && e.value("time", json(0)).is_number() && e.value("count", json(0)).is_number_integer() &&
           e.value("count", 0) >= 0 && e.value("count", 0) <= 10000;
      if (ok) bursts.push_back({e.value("time", 0.0f), e.value("count", 0)});
    }
    if (ok)
      ps.bursts = std::move(bursts);
    else
      r.Error("bursts", "needs a list of {\"time\", \"count\" (0..10000)}");
  }
  ps.shape = r.Choice<ParticleShape>("shape", ps.shape,
                                     {{"cone", ParticleShape::Cone}, {"sphere", ParticleShape::Sphere}});
  ps.coneAngle = r.Float("coneAngle", ps.coneAngle);
  ps.radius = r.AtLeast("radius", ps.radius, 0);
  ps.planar = r.Bool("planar", ps.planar);
  ps.sortingLayerName = r.String("sortingLayer", ps.sortingLayerName);
  ps.sortingOrder = r.Int("sortingOrder", ps.sortingOrder);
  r.Enabled(ps);
}

// One width and one colour serve both ends. The start's values are the defaults, so a preset end
// width is overwritten even when the template names no width: 0.2 and 0.05 become 0.2 and 0.2.
void ReadLineRenderer(LineRenderer& line, const FieldReader& r) {
  float width = r.AtLeast("width", line.startWidth, 0);
  line.startWidth = line.endWidth = width;
  Color color = r.Colour("color", line.startColor);
  line.startColor = line.endColor = color;
  line.numCapVertices = r.Int("caps", line.numCapVertices);
  line.sortingOrder = r.Int("sortingOrder", line.sortingOrder);
  line.outlineWidth = r.Within("outlineWidth", line.outlineWidth, 0, kMaxOutline);
  line.outlineColor = r.Colour("outlineColor", line.outlineColor);
}

void RegisterRenderComponents() {
  ComponentRegistry::Register("LineRenderer", [](GameObject& obj, const json& d, BuildContext& ctx) {
    ReadLineRenderer(*obj.AddComponent<LineRenderer>(), FieldReader(obj, "LineRenderer", d, ctx));
  });
  ComponentRegistry::Register("SpriteRenderer", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "SpriteRenderer", d, ctx);
    auto* s = obj.AddComponent<SpriteRenderer>();
    s->sprite = r.String("sprite", s->sprite);
    s->color = r.Colour("color", s->color);
    s->size = r.Pair("size", s->size);
    s->sortingOrder = r.Int("sortingOrder", s->sortingOrder);
    s->outlineWidth = r.Within("outlineWidth", s->outlineWidth, 0, kMaxOutline);
    s->outlineColor = r.Colour("outlineColor", s->outlineColor);
    r.Enabled(*s);
  });
  ComponentRegistry::Register("Camera", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "Camera", d, ctx);
    auto* c = obj.AddComponent<Camera>();
    c->orthographicSize = r.AtLeast("orthographicSize", c->orthographicSize, 1e-3f);
    c->backgroundColor = r.Colour("backgroundColor", c->backgroundColor);
    if (const json* m = r.Get("cullingMask")) {
      // The JSON parser stores whole numbers from 0 up as unsigned, so -1 and 1.0 are both
      // refused. The cast then keeps the low 32 bits.
      if (m->is_number_unsigned())
        c->cullingMask = static_cast<uint32_t>(m->get<uint64_t>());
      else
        r.Error("cullingMask", "is not a whole number >= 0");
    }
  });
  ComponentRegistry::Register("ParticleSystem", [](GameObject& obj, const json& d, BuildContext& ctx) {
    ReadParticleSystem(*obj.AddComponent<ParticleSystem>(), FieldReader(obj, "ParticleSystem", d, ctx));
  });
}

}  // namespace engine
