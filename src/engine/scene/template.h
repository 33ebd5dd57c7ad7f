#pragma once
// Templates: scene objects described as JSON data, turned into objects by builders, and copied into
// the scene with one call.
//
// An object is {"name", "tag", "layer", "active", "position": [x,y,z], "rotation": [x,y,z] (Euler
// degrees), "scale": [x,y,z] or s, "components": [{"type": "...", ...}], "children": [...]}; every key
// may be left out. Each component type has a loader that reads its own fields. References between
// components are paths of object names from the template's root ("" is the root itself,
// "hip/upperLegL"); loaders resolve them through the context once the whole copy is built.
// A template may name a "builder": a function that finishes the copy in code after the generic pass.
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/scene/game_object.h"

namespace engine {

class Scene;

class BuildContext {
 public:
  BuildContext(Scene& scene, GameObject* root) : scene_(scene), root_(root) {}
  Scene& scene() const { return scene_; }
  GameObject* root() const { return root_; }

  // Object at a path of names below the root; "" or "." is the root.
  GameObject* FindObject(const std::string& path) const;
  template <class T>
  T* Find(const std::string& path) const {
    GameObject* o = FindObject(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Runs after the whole copy exists, in the order added, before any OnCreate.
  void Later(std::function<void()> fn) { later_.push_back(std::move(fn)); }
  // Once the copy exists, finds the T at `path` and hands it to `assign`; when there is none, the
  // error says `missing` followed by the path.
  template <class T>
  void Link(const std::string& path, std::string missing, std::function<void(T*)> assign) {
    Later([this, path, missing = std::move(missing), assign = std::move(assign)] {
      if (T* t = Find<T>(path))
        assign(t);
      else
        Error(missing + " at \"" + path + "\"");
    });
  }
  void Error(std::string text) { errors_.push_back(std::move(text)); }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  friend class Template;
  Scene& scene_;
  GameObject* root_;
  std::vector<std::function<void()>> later_;
  std::vector<std::string> errors_;
};

// Reads one component type's fields into a new component on `obj`.
using ComponentLoader = std::function<void(GameObject& obj, const nlohmann::json& data, BuildContext& ctx)>;
// Finishes a whole copy in code.
using TemplateBuilder = std::function<void(GameObject& root, const nlohmann::json& data, BuildContext& ctx)>;

class ComponentRegistry {
 public:
  static void Register(const std::string& type, ComponentLoader loader);
  static const ComponentLoader* Find(const std::string& type);
  // Convenience: a loader that adds T and hands it the data.
  template <class T>
  static void RegisterType(const std::string& type,
                           std::function<void(T&, const nlohmann::json&, BuildContext&)> read = {}) {
    Register(type, [read](GameObject& obj, const nlohmann::json& data, BuildContext& ctx) {
      T* c = obj.AddComponent<T>();
      if (read) read(*c, data, ctx);
    });
  }

 private:
  static std::map<std::string, ComponentLoader>& Loaders();
};

class TemplateBuilders {
 public:
  static void Register(const std::string& name, TemplateBuilder builder);
  static const TemplateBuilder* Find(const std::string& name);
};

class Template {
 public:
  Template() = default;
  explicit Template(nlohmann::json data, std::string name = {});
  // From a JSON resource under assets/ (e.g. "templates/level.json"); empty on a missing or
  // malformed file, with an error line in the log.
  static std::optional<Template> Load(const std::string& resourcePath);

  const nlohmann::json& data() const { return data_; }
  const std::string& name() const { return name_; }
  bool valid() const { return data_.is_object(); }

  // Builds a copy at a world position and rotation (optionally under a parent). OnCreate of its
  // components runs when the copy is complete. Returns the copy's root, or nullptr if invalid.
  GameObject* Instantiate(Scene& scene, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr) const;

 private:
  nlohmann::json data_;
  std::string name_;
};

// Helpers for loaders: values with defaults, tolerant of missing or mistyped fields.
namespace tj {
float Float(const nlohmann::json& j, const char* key, float def);
int Int(const nlohmann::json& j, const char* key, int def);
bool Bool(const nlohmann::json& j, const char* key, bool def);
std::string String(const nlohmann::json& j, const char* key, const std::string& def = {});
Vec3 Vector(const nlohmann::json& j, const char* key, const Vec3& def);
Color ColorValue(const nlohmann::json& j, const char* key, const Color& def);
Curve CurveValue(const nlohmann::json& j, const char* key);
}  // namespace tj

// Reads one component's fields for a loader, reporting in the copy's errors what it cannot use
// ("Type on \"object\": key what") and keeping the default then.
class FieldReader {
 public:
  FieldReader(const GameObject& obj, const char* type, const nlohmann::json& d, BuildContext& ctx)
      : obj_(obj), type_(type), d_(d), ctx_(ctx) {}

  void Error(const std::string& key, const std::string& what) const {
    ctx_.Error(std::string(type_) + " on \"" + obj_.name + "\": " + key + " " + what);
  }
  const nlohmann::json* Get(const char* key) const {
    auto it = d_.find(key);
    return it == d_.end() ? nullptr : &*it;
  }
  float Float(const char* key, float def) const {
    const nlohmann::json* v = Get(key);
    if (!v) return def;
    if (!v->is_number()) {
      Error(key, "is not a number");
      return def;
    }
    return v->get<float>();
  }
  // A number no smaller than `min`; a smaller one (or NaN) is reported and the default kept.
  float AtLeast(const char* key, float def, float min) const {
    float v = Float(key, def);
    if (!(v >= min)) {
      char least[32];
      std::snprintf(least, sizeof least, "%g", min);
      Error(key, min == 0 ? std::string("must be 0 or more") : std::string("must be at least ") + least);
      return def;
    }
    return v;
  }
  int Int(const char* key, int def) const {
    const nlohmann::json* v = Get(key);
    if (!v) return def;
    if (!v->is_number_integer()) {
      Error(key, "is not a whole number");
      return def;
    }
    return v->get<int>();
  }
  bool Bool(const char* key, bool def) const {
    const nlohmann::json* v = Get(key);
    if (!v) return def;
    if (!v->is_boolean()) {
      Error(key, "is not true or false");
      return def;
    }
    return v->get<bool>();
  }
  std::string String(const char* key, const std::string& def) const {
    const nlohmann::json* v = Get(key);
    if (!v) return def;
    if (!v->is_string()) {
      Error(key, "is not text");
      return def;
    }
    return v->get<std::string>();
  }
  Vec2 Pair(const char* key, Vec2 def) const {
    const nlohmann::json* v = Get(key);
    if (!v) return def;
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
      Error(key, "needs two numbers");
      return def;
    }
    return {(*v)[0].get<float>(), (*v)[1].get<float>()};
  }
  Vec3 Triple(const char* key, Vec3 def) const {
    if (!Get(key)) return def;
    Vec3 bad{1e30f, 1e30f, 1e30f};
    Vec3 v = tj::Vector(d_, key, bad);
    if (v == bad) {
      Error(key, "needs three numbers");
      return def;
    }
    return v;
  }
  Color Colour(const char* key, Color def) const {
    if (!Get(key)) return def;
    Color bad{-1, -1, -1, -1};
    Color c = tj::ColorValue(d_, key, bad);
    if (c == bad) {
      Error(key, "is not a colour ([r, g, b(, a)] or \"#RRGGBB(AA)\")");
      return def;
    }
    return c;
  }
  template <class E>
  E Choice(const char* key, E def, const std::vector<std::pair<const char*, E>>& names) const {
    const nlohmann::json* v = Get(key);
    if (!v) return def;
    if (v->is_string())
      for (auto& [name, value] : names)
        if (v->get<std::string>() == name) return value;
    std::string list;
    for (auto& n : names) list += (list.empty() ? "" : ", ") + std::string(n.first);
    Error(key, "must be one of " + list);
    return def;
  }
  void Enabled(Component& c) const { c.SetEnabled(Bool("enabled", c.enabled())); }
  // The same object and type over another part of the data (a nested object).
  FieldReader Over(const nlohmann::json& d) const { return FieldReader(obj_, type_, d, ctx_); }

 private:
  const GameObject& obj_;
  const char* type_;
  const nlohmann::json& d_;
  BuildContext& ctx_;
};

}  // namespace engine
