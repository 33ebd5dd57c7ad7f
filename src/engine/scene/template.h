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
#include <functional>
#include <map>
#include <optional>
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
  // From a JSON resource under assets/ (e.g. "templates/stickman.json"); empty on a missing or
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

}  // namespace engine
