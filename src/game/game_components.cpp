/*
 * Turns JSON component entries into this game's components. RegisterGameComponents ties each
 * component name to a loader, which adds the component to the object and fills it through a
 * FieldReader. Numbers and flags mostly take the component's own initial value as the default,
 * while references to other objects go through Link or LinkEach.
 */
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

void LoadMap(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "Map", d, ctx);
  auto* map = obj.AddComponent<Map>();
  map->id = r.Int("id", map->id);
  map->backgroundID = r.Int("backgroundID", map->backgroundID);
  if (const json* sp = r.Get("spawnPosition")) {
    // The callback writes slot i without growing the vector, so it must not run until LinkEach has
    // returned the count and resize has made room.
    map->spawnPosition.resize(
        r.LinkEach<GameObject>("spawnPosition", map, [map](size_t i, GameObject* o) { map->spawnPosition[i] = o; }));
    // Game keeps four player slots, so three points are an error while five pass.
    if (sp->is_array() && sp->size() < 4) r.Error("spawnPosition", "needs at least 4 points (one a player)");
  }
  r.Link("tweener", map, map->tweener);
  (void)r.Bool("adventureOnly", false);  // read by the rotation from the template itself
}

void LoadArenaBlock(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "ArenaBlock", d, ctx);
  engine::Vec2 size = r.Pair("size", {1, 1});
  // Written as a negated "all in range" test so that a NaN, which fails every comparison, is
  // rejected too. A size of {0, 5} is reported and the block goes on as 1 by 1.
  if (!(size.x > 0 && size.y > 0 && size.x <= 1000 && size.y <= 1000)) {
    r.Error("size", "must be above 0 and at most 1000");
    size = {1, 1};
  }
  float depth = r.Above("depth", 1, 0, 1000);
  // Without a collider the block is only a picture: depth is still read and range-checked above,
  // but friction is not read.
  if (r.Bool("collider", true)) {
    auto* box = obj.AddComponent<engine::BoxCollider>();
    // Width runs along z and depth along x: size {4, 2} with depth 1 gives a box of {1, 2, 4}.
    box->SetSize({depth, size.y, size.x});
    box->SetFriction(r.Within("friction", box->friction(), 0, 10));
  }
  auto* sr = obj.AddComponent<engine::SpriteRenderer>();
  sr->sprite = r.String("sprite", "square");
  sr->size = size;
  sr->color = r.Colour("color", sr->color);
  sr->sortingOrder = r.Int("sortingOrder", -1);
}

}  // namespace

// The names are the keys used in the scene data, so renaming one here means changing the data as
// well.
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
    auto* c = obj.AddComponent<FollowTransform>();
    FieldReader(obj, "FollowTransform", d, ctx).Link("transformToFollow", c, c->transformToFollow);
  });
  engine::ComponentRegistry::Register("LoadGame", [](GameObject& obj, const json& d, BuildContext& ctx) {
    auto* c = obj.AddComponent<LoadGame>();
    // The object whose first component runs the animation.
    FieldReader(obj, "LoadGame", d, ctx).Link<GameObject>("animator", c, [c](GameObject* o) {
      // Component order on the linked object decides which one is taken; an object with none
      // leaves animator as it was.
      if (!o->components().empty()) c->animator = o->components().front().get();
    });
  });
  engine::ComponentRegistry::Register("CheckGame", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "CheckGame", d, ctx);
    auto* c = obj.AddComponent<CheckGame>();
    c->checkPanel = r.Bool("checkPanel", c->checkPanel);
  });
}
