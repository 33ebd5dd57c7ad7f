#include "game/game_components.h"

#include <string>

#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/template.h"
#include "engine/ui/tween.h"
#include "game/check_game.h"
#include "game/dont_destroy_on_load_this.h"
#include "game/follow_transform.h"
#include "game/load_game.h"
#include "game/map.h"
#include "game/un_active_self.h"

namespace {

using engine::BuildContext;
using engine::FieldReader;
using engine::GameObject;
using nlohmann::json;

// A path field, or nullopt (with an error when it is there but not text).
bool ReadPath(const FieldReader& r, const char* key, std::string* out) {
  const json* v = r.Get(key);
  if (!v) return false;
  if (!v->is_string()) {
    r.Error(key, "must be a path");
    return false;
  }
  *out = v->get<std::string>();
  return true;
}

// Once the copy exists, hands the object at `path` to `assign`, or reports it missing.
template <class Fn>
void LinkObject(BuildContext& ctx, const std::string& what, const std::string& path, Fn assign) {
  ctx.Later([&ctx, what, path, assign] {
    if (GameObject* o = ctx.FindObject(path))
      assign(o);
    else
      ctx.Error(what + ": no object at \"" + path + "\"");
  });
}

void LoadMap(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "Map", d, ctx);
  auto* map = obj.AddComponent<Map>();
  map->id = r.Int("id", map->id);
  map->backgroundID = r.Int("backgroundID", map->backgroundID);
  engine::Ref<Map> ref(map);
  if (const json* sp = r.Get("spawnPosition")) {
    if (!sp->is_array()) {
      r.Error("spawnPosition", "must be a list of paths");
    } else {
      map->spawnPosition.resize(sp->size());
      for (size_t i = 0; i < sp->size(); ++i) {
        if (!(*sp)[i].is_string()) {
          r.Error("spawnPosition", "entry " + std::to_string(i) + " is not a path");
          continue;
        }
        LinkObject(ctx, "Map on \"" + obj.name + "\": spawnPosition", (*sp)[i].get<std::string>(),
                   [ref, i](GameObject* o) {
                     if (ref) ref->spawnPosition[i] = o;
                   });
      }
      if (sp->size() < 4) r.Error("spawnPosition", "needs at least 4 points (one a player)");
    }
  }
  std::string tw;
  if (ReadPath(r, "tweener", &tw))
    ctx.Link<engine::TweenPosition>(tw, "Map on \"" + obj.name + "\": tweener: no TweenPosition",
                                    [ref](engine::TweenPosition* t) {
                                      if (ref) ref->tweener = t;
                                    });
}

void LoadArenaBlock(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "ArenaBlock", d, ctx);
  engine::Vec2 size = r.Pair("size", {1, 1});
  float depth = r.Float("depth", 1);
  if (!(size.x > 0 && size.y > 0)) {
    r.Error("size", "must be above 0");
    size = {1, 1};
  }
  if (!(depth > 0)) {
    r.Error("depth", "must be above 0");
    depth = 1;
  }
  if (r.Bool("collider", true)) {
    auto* box = obj.AddComponent<engine::BoxCollider>();
    box->SetSize({depth, size.y, size.x});
    box->SetFriction(r.Float("friction", box->friction()));
  }
  auto* sr = obj.AddComponent<engine::SpriteRenderer>();
  sr->sprite = r.String("sprite", "square");
  sr->size = size;
  sr->color = r.Colour("color", sr->color);
  sr->sortingOrder = r.Int("sortingOrder", -1);
}

}  // namespace

void RegisterGameComponents() {
  engine::ComponentRegistry::Register("Map", LoadMap);
  engine::ComponentRegistry::Register("ArenaBlock", LoadArenaBlock);
  engine::ComponentRegistry::RegisterType<DontDestroyOnLoadThis>("DontDestroyOnLoadThis");
  engine::ComponentRegistry::Register("UnActiveSelf", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "UnActiveSelf", d, ctx);
    auto* c = obj.AddComponent<UnActiveSelf>();
    c->ti = r.AtLeast("ti", c->ti, 0);
  });
  engine::ComponentRegistry::Register("FollowTransform", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "FollowTransform", d, ctx);
    engine::Ref<FollowTransform> ref(obj.AddComponent<FollowTransform>());
    std::string path;
    if (ReadPath(r, "transformToFollow", &path))
      LinkObject(ctx, "FollowTransform on \"" + obj.name + "\"", path, [ref](GameObject* o) {
        if (ref) ref->transformToFollow = o;
      });
  });
  engine::ComponentRegistry::Register("LoadGame", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "LoadGame", d, ctx);
    engine::Ref<LoadGame> ref(obj.AddComponent<LoadGame>());
    std::string path;
    if (ReadPath(r, "animator", &path))
      LinkObject(ctx, "LoadGame on \"" + obj.name + "\": animator", path, [ref](GameObject* o) {
        if (ref && !o->components().empty()) ref->animator = o->components().front().get();
      });
  });
  engine::ComponentRegistry::Register("CheckGame", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "CheckGame", d, ctx);
    auto* c = obj.AddComponent<CheckGame>();
    c->checkPanel = r.Bool("checkPanel", c->checkPanel);
  });
}
