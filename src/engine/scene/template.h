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
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/scene/game_object.h"

namespace engine {

class FieldReader;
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
  void Error(std::string text) { errors_.push_back(std::move(text)); }
  // A value the copy uses in a changed form (e.g. clamped into range); logged as a warning.
  void Warning(std::string text) { warnings_.push_back(std::move(text)); }
  const std::vector<std::string>& errors() const { return errors_; }
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  friend class Template;
  Scene& scene_;
  GameObject* root_;
  std::vector<std::function<void()>> later_;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
};

// Reads one component type's fields into a new component on `obj`.
using ComponentLoader = std::function<void(GameObject& obj, const nlohmann::json& data, BuildContext& ctx)>;
// Finishes a whole copy in code.
using TemplateBuilder = std::function<void(GameObject& root, const nlohmann::json& data, BuildContext& ctx)>;

class ComponentRegistry {
 public:
  static void Register(const std::string& type, ComponentLoader loader);
  static const ComponentLoader* Find(const std::string& type);
  // Convenience: a loader that adds T and hands it a reader of its fields.
  template <class T>
  static void RegisterType(const std::string& type, std::function<void(T&, const FieldReader&)> read = {});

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

  const nlohmann::json& data() const;
  const std::string& name() const { return name_; }
  bool valid() const { return data_ && data_->is_object(); }

  // Builds a copy at a world position and rotation (optionally under a parent). OnCreate of its
  // components runs when the copy is complete. Returns the copy's root, or nullptr if invalid.
  GameObject* Instantiate(Scene& scene, const Vec3& position, const Quat& rotation, Transform* parent = nullptr) const;

 private:
  explicit Template(std::shared_ptr<const nlohmann::json> data);
  // Shared with the file's parse and with every copy: a template never changes once read.
  std::shared_ptr<const nlohmann::json> data_;
  std::string name_;
};

// The one reader of a component's fields, for every loader. Each read takes the default to keep when
// the key is absent; a present value that cannot be used is reported in the copy's errors and the
// default kept, so a bad template never builds a half-made or broken part. Every report has one form:
//   template <name>: <Type> on "<object path>": <field> <what is wrong>
// (the object path starts at the template's root object; nested fields read as "outer.inner").
//
// Numbers must be finite. Where a body, a force or a timer uses a number, the loader states its sound
// range with AtLeast / Above / Within (refused outside: an error, the default kept) or Clamped (brought
// into range with a warning, for fields whose nearest sound value is plainly what was meant).
//
// Links: a field holding a path from the template root is resolved once the whole copy exists; T is
// the component wanted there, or GameObject for the object itself.
class FieldReader {
 public:
  static constexpr float kNoLimit = 3.4e38f;

  FieldReader(const GameObject& obj, const char* type, const nlohmann::json& d, BuildContext& ctx);

  // --- typed reads with defaults
  float Float(const char* key, float def) const;
  int Int(const char* key, int def) const;
  int Int(const char* key, int def, int min, int max) const;
  bool Bool(const char* key, bool def) const;
  std::string String(const char* key, const std::string& def) const;
  Vec2 Pair(const char* key, Vec2 def) const;
  // Three numbers, or one for all three; each within [min, max] when given.
  Vec3 Triple(const char* key, Vec3 def, float min = -kNoLimit, float max = kNoLimit) const;
  Color Colour(const char* key, Color def) const;
  // A curve of [time, value] keys; absent or bad, `def`.
  Curve Keys(const char* key, const Curve& def = {}) const;
  // A path from the template root; false when absent or not text (reported).
  bool Path(const char* key, std::string& out) const;
  template <class E>
  E Choice(const char* key, E def, const std::vector<std::pair<const char*, E>>& names) const;
  void Enabled(Component& c) const { c.SetEnabled(Bool("enabled", c.enabled())); }

  // --- range checks: outside the range (or not a number) is reported and the default kept
  float AtLeast(const char* key, float def, float min, float max = kNoLimit) const;
  float Above(const char* key, float def, float min, float max = kNoLimit) const;
  float Within(const char* key, float def, float min, float max) const { return AtLeast(key, def, min, max); }
  // Outside the range: brought to its nearer end, with a warning.
  float Clamped(const char* key, float def, float min, float max) const;

  // --- links, resolved once the copy exists; they do nothing once `owner` is gone
  // The T at the path in `key` into `slot`. Absent: `slot` keeps its value.
  template <class T>
  void Link(const char* key, Component* owner, Ref<T>& slot) const {
    Link<T>(key, owner, [&slot](T* t) { slot = t; });
  }
  // The T at the path in `key` to `assign`. Absent: `fallback`, when given, may supply one.
  template <class T>
  void Link(const char* key, Component* owner, std::function<void(T*)> assign, std::function<T*()> fallback = {}) const;
  // A list of paths: assign(i, t) for each entry that resolves. Returns the number of entries.
  template <class T>
  size_t LinkEach(const char* key, Component* owner, std::function<void(size_t, T*)> assign) const;
  // The T at a path given in code, reported under `key` when it is not there.
  template <class T>
  void LinkAt(const char* key, const std::string& path, Component* owner, std::function<void(T*)> assign) const {
    BuildContext* ctx = &ctx_;
    std::string where = Where(key);
    ctx_.Later([ctx, path, where = std::move(where), alive = Ref<Component>(owner), assign = std::move(assign)] {
      if (!alive) return;
      if (T* t = Resolve<T>(*ctx, path))
        assign(t);
      else
        ctx->Error(where + ": no " + KindName<T>() + " at \"" + path + "\"");
    });
  }


  // --- for the loader's own checks
  const nlohmann::json* Get(const char* key) const;
  void Error(const std::string& key, const std::string& what) const { ctx_.Error(Where(key) + " " + what); }
  void Warning(const std::string& key, const std::string& what) const { ctx_.Warning(Where(key) + " " + what); }
  // "<Type> on \"<path>\": <field>", the start of every report.
  std::string Where(const std::string& key) const;
  // The same object and type over a nested object of the data; its fields read as "key.field".
  FieldReader Over(const nlohmann::json& d, const std::string& key = {}) const;
  BuildContext& context() const { return ctx_; }

 private:
  template <class T>
  static T* Resolve(BuildContext& ctx, const std::string& path) {
    if constexpr (std::is_same_v<T, GameObject>)
      return ctx.FindObject(path);
    else
      return ctx.Find<T>(path);
  }
  template <class T>
  static std::string KindName() {
    if constexpr (std::is_same_v<T, GameObject>)
      return "object";
    else
      return TypeName(typeid(T));
  }
  static std::string TypeName(const std::type_info& type);
  const GameObject& obj_;
  const char* type_;
  const nlohmann::json& d_;
  BuildContext& ctx_;
  std::string prefix_;  // "outer." for a nested object
};

template <class T>
void FieldReader::Link(const char* key, Component* owner, std::function<void(T*)> assign,
                       std::function<T*()> fallback) const {
  if (!Get(key)) {
    if (fallback)
      ctx_.Later([alive = Ref<Component>(owner), assign = std::move(assign), fallback = std::move(fallback)] {
        if (!alive) return;
        if (T* t = fallback()) assign(t);
      });
    return;
  }
  std::string path;
  if (Path(key, path)) LinkAt<T>(key, path, owner, std::move(assign));
}

template <class T>
size_t FieldReader::LinkEach(const char* key, Component* owner, std::function<void(size_t, T*)> assign) const {
  const nlohmann::json* v = Get(key);
  if (!v) return 0;
  if (!v->is_array()) {
    Error(key, "must be a list of paths");
    return 0;
  }
  for (size_t i = 0; i < v->size(); ++i) {
    if (!(*v)[i].is_string()) {
      Error(key, "entry " + std::to_string(i) + " is not a path");
      continue;
    }
    LinkAt<T>(key, (*v)[i].get<std::string>(), owner, [assign, i](T* t) { assign(i, t); });
  }
  return v->size();
}

template <class T>
void ComponentRegistry::RegisterType(const std::string& type, std::function<void(T&, const FieldReader&)> read) {
  Register(type, [type, read](GameObject& obj, const nlohmann::json& data, BuildContext& ctx) {
    T* c = obj.AddComponent<T>();
    if (read) read(*c, FieldReader(obj, type.c_str(), data, ctx));
  });
}

template <class E>
E FieldReader::Choice(const char* key, E def, const std::vector<std::pair<const char*, E>>& names) const {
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

}  // namespace engine
