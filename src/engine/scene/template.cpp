/*
 * Builds scene objects from JSON and reads component fields with checks. Instantiate opens a
 * construction, creates the root and lets BuildObject recurse through components and children,
 * passing each component's data to the loader registered for its type. Loaders read through
 * FieldReader, which keeps defaults for bad values and gathers reports in the shared BuildContext.
 * A named builder, the queued links, the final placement and the logging follow in that order
 * before the construction ends. Loaders and builders must be registered before a template that
 * names them is instantiated.
 */
#include "engine/scene/template.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"

namespace engine {

using nlohmann::json;

// --- registries -------------------------------------------------------------------------------------

std::map<std::string, ComponentLoader>& ComponentRegistry::Loaders() {
  // A function-local static is constructed on first use, so registrations made during static
  // initialisation work in whatever order the source files are initialised.
  static std::map<std::string, ComponentLoader> loaders;
  return loaders;
}
void ComponentRegistry::Register(const std::string& type, ComponentLoader loader) {
  // Registering a type a second time replaces its loader.
  Loaders()[type] = std::move(loader);
}
const ComponentLoader* ComponentRegistry::Find(const std::string& type) {
  auto& l = Loaders();
  auto it = l.find(type);
  // The pointer stays good while other types are added, since std::map does not move its elements.
  return it == l.end() ? nullptr : &it->second;
}

namespace {
std::map<std::string, TemplateBuilder>& Builders() {
  static std::map<std::string, TemplateBuilder> builders;
  return builders;
}
}  // namespace

void TemplateBuilders::Register(const std::string& name, TemplateBuilder builder) {
  Builders()[name] = std::move(builder);
}
const TemplateBuilder* TemplateBuilders::Find(const std::string& name) {
  auto it = Builders().find(name);
  return it == Builders().end() ? nullptr : &it->second;
}

// --- plain reads of the object's own keys ------------------------------------------------------------

namespace tj {
namespace {
// Unlike FieldReader::String this reports nothing: a value of the wrong type silently gives the
// default.
std::string String(const json& j, const char* key, const std::string& def = {}) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : def;
}
// Every refusal returns def without a report. FieldReader::Colour relies on this and passes a
// marker as def to tell a refusal from a real colour.
Color ColorValue(const json& j, const char* key, const Color& def) {
  auto it = j.find(key);
  if (it == j.end()) return def;
  if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
    // The fourth value starts at 1, so [r, g, b] is opaque.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < it->size(); ++i) {
      if (!(*it)[i].is_number()) return def;
      c[i] = (*it)[i].get<float>();
    }
    return {c[0], c[1], c[2], c[3]};
  }
  if (it->is_string()) {  // "#RRGGBB" or "#RRGGBBAA"
    std::string s = it->get<std::string>();
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) return def;
    // Two hex digits per channel, alpha 255 unless given: "#FF8000" becomes 255, 128, 0, 255.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < s.size() / 2; ++i) {
      char* end = nullptr;
      std::string byte = s.substr(i * 2, 2);
      v[i] = static_cast<unsigned>(std::strtoul(byte.c_str(), &end, 16));
      // strtoul stops at the first character that is not a hex digit, so for "1G" end points at
      // the G and the colour is refused.
      if (*end) return def;
    }
    return Color::FromBytes(v[0], v[1], v[2], v[3]);
  }
  return def;
}
}  // namespace
}  // namespace tj

// --- the field reader -------------------------------------------------------------------------------

namespace {

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// "must be 0 or more", "must be above 0", "must be 0 to 1", "must be above 0 and at most 100".
std::string RangeText(float min, float max, bool strict) {
  // A max of kNoLimit means no upper bound and is left out of the text.
  const bool capped = max < FieldReader::kNoLimit;
  if (strict) return "must be above " + Number(min) + (capped ? " and at most " + Number(max) : "");
  if (capped) return "must be " + Number(min) + " to " + Number(max);
  return min == 0 ? std::string("must be 0 or more") : "must be at least " + Number(min);
}

}  // namespace

FieldReader::FieldReader(const GameObject& obj, const char* type, const json& d, BuildContext& ctx)
    : obj_(obj), type_(type), d_(d), ctx_(ctx) {}

std::string FieldReader::Where(const std::string& key) const {
  // The object's path from the template root, the root's own name first.
  std::string path = obj_.name;
  // The climb ends at the template's root, so whatever lies above the copy stays out of the
  // report. For an object "leg" under "hip" under the root "hero" the path is "hero/hip/leg". The
  // root itself skips the climb, as starting from its parent would pass the stopping point.
  if (&obj_ != ctx_.root())
    for (const Transform* t = obj_.transform().parent(); t; t = t->parent()) {
      path = t->gameObject()->name + "/" + path;
      if (t->gameObject() == ctx_.root()) break;
    }
  return std::string(type_) + " on \"" + path + "\": " + prefix_ + key;
}

// Prefixes add up: from a reader with prefix "outer.", the key "inner" gives "outer.inner."; an
// empty key keeps the prefix as it is. The new reader holds a reference to d, which must outlive
// it.
FieldReader FieldReader::Over(const json& d, const std::string& key) const {
  FieldReader r(obj_, type_, d, ctx_);
  r.prefix_ = key.empty() ? prefix_ : prefix_ + key + ".";
  return r;
}

std::string FieldReader::TypeName(const std::type_info& type) {
  int status = 0;
  // The demangled name is allocated with malloc, hence std::free as the deleter. If demangling
  // fails, the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string s = status == 0 && name ? name.get() : type.name();
  // Only the part after the last "::" is kept, so "engine::Scene" gives "Scene".
  size_t colon = s.rfind("::");
  return colon == std::string::npos ? s : s.substr(colon + 2);
}

const json* FieldReader::Get(const char* key) const {
  // Data that is not an object acts as if every key were absent, so the typed reads fall back to
  // their defaults without a report.
  if (!d_.is_object()) return nullptr;
  auto it = d_.find(key);
  return it == d_.end() ? nullptr : &*it;
}

float FieldReader::Float(const char* key, float def) const {
  const json* v = Get(key);
  if (!v) return def;
  if (!v->is_number()) {
    Error(key, "is not a number");
    return def;
  }
  const float f = v->get<float>();
  // Tested after narrowing to float, because a number such as 1e39 fits a double but not a float.
  if (!std::isfinite(f)) {
    Error(key, "is not a finite number");
    return def;
  }
  return f;
}

float FieldReader::AtLeast(const char* key, float def, float min, float max) const {
  const json* v = Get(key);
  const float f = Float(key, def);
  // The value is checked again so that one Float has already refused is not reported twice. An
  // absent key passes too: the caller's default is not held to the range.
  if (v && v->is_number() && std::isfinite(v->get<float>()) && !(f >= min && f <= max)) {
    Error(key, RangeText(min, max, false));
    return def;
  }
  return f;
}

float FieldReader::Above(const char* key, float def, float min, float max) const {
  const json* v = Get(key);
  const float f = Float(key, def);
  // Differs from AtLeast in refusing min itself: with min 0, a value of 0 is an error and 0.01 is
  // accepted.
  if (v && v->is_number() && std::isfinite(v->get<float>()) && !(f > min && f <= max)) {
    Error(key, RangeText(min, max, true));
    return def;
  }
  return f;
}

// The range applies to whatever Float returns, so unlike in AtLeast a default outside it is also
// brought in and warned about. With the range 0 to 1, 1.5 becomes 1.
float FieldReader::Clamped(const char* key, float def, float min, float max) const {
  const float f = Float(key, def);
  if (f >= min && f <= max) return f;
  const float to = f < min ? min : max;
  Warning(key, Number(f) + " is outside " + Number(min) + " to " + Number(max) + "; " + Number(to) + " is used");
  return to;
}

int FieldReader::Int(const char* key, int def) const {
  const json* v = Get(key);
  if (!v) return def;
  // Compared as long long before narrowing, so a value such as 3000000000 is reported instead of
  // wrapping. 3.0 is refused as well, since the parser stores it as a floating-point number.
  if (!v->is_number_integer() || v->get<long long>() < INT32_MIN || v->get<long long>() > INT32_MAX) {
    Error(key, "is not a whole number");
    return def;
  }
  return v->get<int>();
}

int FieldReader::Int(const char* key, int def, int min, int max) const {
  const json* v = Get(key);
  if (!v) return def;
  if (!v->is_number_integer()) {
    Error(key, "is not a whole number");
    return def;
  }
  if (v->get<long long>() < min || v->get<long long>() > max) {
    Error(key, "must be " + std::to_string(min) + " to " + std::to_string(max));
    return def;
  }
  return v->get<int>();
}

bool FieldReader::Bool(const char* key, bool def) const {
  const json* v = Get(key);
  if (!v) return def;
  if (!v->is_boolean()) {
    Error(key, "is not true or false");
    return def;
  }
  return v->get<bool>();
}

std::string FieldReader::String(const char* key, const std::string& def) const {
  const json* v = Get(key);
  if (!v) return def;
  if (!v->is_string()) {
    Error(key, "is not text");
    return def;
  }
  return v->get<std::string>();
}

// On false, out is left untouched. An empty string counts as a path and returns true, because it
// names the root.
bool FieldReader::Path(const char* key, std::string& out) const {
  const json* v = Get(key);
  if (!v) return false;
  if (!v->is_string()) {
    Error(key, "must be a path");
    return false;
  }
  out = v->get<std::string>();
  return true;
}

Vec2 FieldReader::Pair(const char* key, Vec2 def) const {
  const json* v = Get(key);
  if (!v) return def;
  if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
      !std::isfinite((*v)[0].get<float>()) || !std::isfinite((*v)[1].get<float>())) {
    Error(key, "needs two numbers");
    return def;
  }
  return {(*v)[0].get<float>(), (*v)[1].get<float>()};
}

Vec3 FieldReader::Triple(const char* key, Vec3 def, float min, float max) const {
  const json* v = Get(key);
  if (!v) return def;
  float c[3];
  bool ok = v->is_number() || (v->is_array() && v->size() == 3);
  for (int i = 0; ok && i < 3; ++i) {
    // A single number is read three times, so 2 gives (2, 2, 2).
    const json& e = v->is_number() ? *v : (*v)[i];
    ok = e.is_number() && std::isfinite(e.get<float>()) && e.get<float>() >= min && e.get<float>() <= max;
    if (ok) c[i] = e.get<float>();
  }
  // One bad element rejects the whole value; good elements are not mixed with parts of the
  // default.
  if (!ok) {
    const bool bounded = min > -kNoLimit || max < kNoLimit;
    Error(key, bounded ? "needs three numbers from " + Number(min) + " to " + Number(max) : "needs three numbers");
    return def;
  }
  return {c[0], c[1], c[2]};
}

Color FieldReader::Colour(const char* key, Color def) const {
  if (!Get(key)) return def;
  // ColorValue gives no reason for a refusal, so a colour no sensible template holds marks one. A
  // template that really says [-1, -1, -1, -1] is reported as bad too.
  Color bad{-1, -1, -1, -1};
  Color c = tj::ColorValue(d_, key, bad);
  if (c == bad) {
    Error(key, "is not a colour ([r, g, b(, a)] or \"#RRGGBB(AA)\")");
    return def;
  }
  return c;
}

Curve FieldReader::Keys(const char* key, const Curve& def) const {
  const json* v = Get(key);
  if (!v) return def;
  Curve c;
  bool ok = Curve::FromJson(*v, c);
  // Keys that parse may still hold infinite numbers, so each time and value is tested before the
  // curve is accepted.
  for (const Curve::Key& k : c.keys()) ok = ok && std::isfinite(k.time) && std::isfinite(k.value);
  if (!ok) {
    Error(key, "is not a list of [time, value] keys");
    return def;
  }
  return c;
}

// --- building ---------------------------------------------------------------------------------------

GameObject* BuildContext::FindObject(const std::string& path) const {
  // Paths here start below the root and leave out its name: what a report shows as "hero/hip" is
  // looked up as "hip".
  if (path.empty() || path == ".") return root_;
  Transform* t = root_->transform().Find(path);
  return t ? t->gameObject() : nullptr;
}

namespace {

// Placement a body can be built from: a world of some kilometres, scales that neither vanish nor swell.
constexpr float kMaxOffset = 1e4f;
constexpr float kMaxScale = 1e3f;

// Applies one object's data, then its components, then its children, depth first. The current
// values serve as defaults, so absent keys leave the object as it was created. A component's
// loader runs before the object's children exist, which is why references to them have to go
// through BuildContext::Later.
void BuildObject(GameObject& obj, const json& data, BuildContext& ctx) {
  FieldReader r(obj, "GameObject", data, ctx);
  obj.tag = r.String("tag", obj.tag);
  obj.SetLayer(r.Int("layer", obj.layer(), 0, 31));
  Transform& t = obj.transform();
  t.SetLocalPosition(r.Triple("position", t.localPosition(), -kMaxOffset, kMaxOffset));
  if (r.Get("rotation")) t.SetLocalRotation(Quat::Euler(r.Triple("rotation", {}, -kMaxOffset, kMaxOffset)));
  Vec3 scale = r.Triple("scale", t.localScale(), -kMaxScale, kMaxScale);
  // Triple's range runs from -1000 to 1000 and so lets 0 through; it is refused here on its own.
  // Negative scales are kept.
  if (scale.x == 0 || scale.y == 0 || scale.z == 0) {
    r.Error("scale", "must not be 0 along any axis");
    scale = t.localScale();
  }
  t.SetLocalScale(scale);

  if (auto it = data.find("components"); it != data.end() && it->is_array()) {
    for (const json& c : *it) {
      std::string type = c.is_object() ? tj::String(c, "type") : std::string();
      const ComponentLoader* loader = type.empty() ? nullptr : ComponentRegistry::Find(type);
      if (!loader) {
        // Only this component is skipped; the remaining ones and the children are still built.
        r.Error("components", "has an unknown component type \"" + type + "\"");
        continue;
      }
      (*loader)(obj, c, ctx);
    }
  }
  if (auto it = data.find("children"); it != data.end() && it->is_array()) {
    for (const json& c : *it) {
      if (!c.is_object()) {
        r.Error("children", "holds something that is not an object");
        continue;
      }
      GameObject* child = ctx.scene().CreateObject(tj::String(c, "name", "object"), &obj.transform());
      BuildObject(*child, c, ctx);
    }
  }
  // Deactivate last, so children are built under an active parent and wake with it later.
  if (!r.Bool("active", true)) obj.SetActive(false);
}

}  // namespace

Template::Template(json data, std::string name)
    : data_(std::make_shared<const json>(std::move(data))), name_(std::move(name)) {
  // A name given by the caller wins over the one in the data.
  if (name_.empty() && data_->is_object()) name_ = tj::String(*data_, "name");
}

Template::Template(std::shared_ptr<const json> data) : data_(std::move(data)) {
  if (data_ && data_->is_object()) name_ = tj::String(*data_, "name");
}

const json& Template::data() const {
  // Static, so the returned reference stays valid for a template that has no data.
  static const json kNone;
  return data_ ? *data_ : kNone;
}

std::optional<Template> Template::Load(const std::string& resourcePath) {
  auto j = Resources::LoadJsonShared(resourcePath);
  if (!j) return std::nullopt;
  if (!j->is_object()) {
    Log::Error("template " + resourcePath + " is not a JSON object");
    return std::nullopt;
  }
  return Template(std::move(j));
}

GameObject* Template::Instantiate(Scene& scene, const Vec3& position, const Quat& rotation, Transform* parent) const {
  if (!valid()) return nullptr;
  // Must come before the first object is created, so that no component's OnCreate runs on a
  // half-built copy.
  scene.BeginConstruction();
  GameObject* root = scene.CreateObject(tj::String(data(), "name", name_.empty() ? "object" : name_));
  BuildContext ctx(scene, root);
  BuildObject(*root, data(), ctx);
  if (auto b = tj::String(data(), "builder"); !b.empty()) {
    if (const TemplateBuilder* builder = TemplateBuilders::Find(b))
      (*builder)(*root, data(), ctx);
    else
      ctx.Error("unknown builder \"" + b + "\"");
  }
  // Run after the builder, so links can also find objects the builder added. The queued functions
  // point at ctx and therefore have to run before this function returns.
  for (size_t i = 0; i < ctx.later_.size(); ++i) ctx.later_[i]();
  // The template's own placement is relative to where the copy goes.
  Transform& t = root->transform();
  if (parent) t.SetParent(parent, false);
  Vec3 localPos = t.localPosition();
  Quat localRot = t.localRotation();
  // The given rotation turns the template's own offset before the position is added. With position
  // (10, 0, 0), no rotation and a local position of (0, 1, 0), the root ends up at (10, 1, 0).
  t.SetPositionAndRotation(position + rotation * localPos, rotation * localRot);
  // Logged only now because the queued links add errors of their own. Errors do not cancel the
  // copy: it is still returned, with defaults where values were refused.
  for (auto& w : ctx.warnings()) Log::Warning("template " + name_ + ": " + w);
  for (auto& e : ctx.errors()) Log::Error("template " + name_ + ": " + e);
  scene.EndConstruction();
  return root;
}

}  // namespace engine
