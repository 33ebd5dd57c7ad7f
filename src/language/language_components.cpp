/*
 * Ties three component names used in templates to loaders that add the component to an object and
 * fill it from that object's JSON. Each loader takes the same path: it makes a FieldReader, adds
 * the component, checks the plain values, and gives Link the references that are written as paths.
 * A value of the wrong shape is reported through the reader and the loader carries on, so one bad
 * field does not keep the others from being filled. The registration has to come before a template
 * that uses these names is built.
 */
#include "language/language_components.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/scene/template.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "game/game_media.h"
#include "language/game_languguage.h"
#include "language/music_box.h"
#include "language/options_ui.h"

using nlohmann::json;

void RegisterLanguageComponents() {
  engine::ComponentRegistry::Register(
      "GameLanguguage", [](engine::GameObject& obj, const json& d, engine::BuildContext& ctx) {
        engine::FieldReader r(obj, "GameLanguguage", d, ctx);
        auto* g = obj.AddComponent<GameLanguguage>();
        g->languagePacks = GameLanguguage::ReadPackList(r.String("packs", "language/packs.json"));
        // An empty list is only reported: the component stays on the object and its labels and
        // options are still linked.
        if (g->languagePacks.empty()) r.Error("packs", "gives no language packs");
        if (const json* labels = r.Get("labels")) {
          if (!labels->is_object()) {
            r.Error("labels", "must map label fields to paths");
          } else {
            // A reader over the nested object, because the keys looked up here are those of the
            // "labels" map and not of the component itself.
            engine::FieldReader lr = r.Over(*labels, "labels");
            for (auto& [field, path] : labels->items()) {
              // LabelField gives a pointer to the reference itself, so Link can fill it in place.
              // It is null for a name that is no label field, which costs that entry alone.
              if (engine::Ref<engine::UILabel>* slot = g->LabelField(field))
                lr.Link(field.c_str(), g, *slot);
              else
                r.Error("labels", "\"" + field + "\" is not a label field");
            }
          }
        }
        r.Link("options", g, g->options);
      });
  engine::ComponentRegistry::Register("OptionsUI",
                                      [](engine::GameObject& obj, const json& d, engine::BuildContext& ctx) {
                                        engine::FieldReader r(obj, "OptionsUI", d, ctx);
                                        auto* o = obj.AddComponent<OptionsUI>();
                                        if (const json* names = r.Get("allLanguages")) {
                                          bool ok = names->is_array();
                                          // One entry that is not a string turns the whole list
                                          // down, since converting it to strings below would
                                          // throw. An empty list passes and leaves allLanguages
                                          // empty, which OptionsUI::OnStart then fills from the
                                          // packs.
                                          if (ok)
                                            for (const json& n : *names) ok = ok && n.is_string();
                                          if (ok)
                                            o->allLanguages = names->get<std::vector<std::string>>();
                                          else
                                            r.Error("allLanguages", "must be a list of names");
                                        }
                                        r.Link("sprSound", o, o->sprSound);
                                        r.Link("sprMusic", o, o->sprMusic);
                                        r.Link("lbSound", o, o->lbSound);
                                        r.Link("lbMusic", o, o->lbMusic);
                                        // The second set of widgets shows the same two settings as
                                        // the first. OptionsUI tests each of these references
                                        // before use, so a layout may have just one set.
                                        r.Link("sprSound2", o, o->sprSound2);
                                        r.Link("sprMusic2", o, o->sprMusic2);
                                        r.Link("lbSound2", o, o->lbSound2);
                                        r.Link("lbMusic2", o, o->lbMusic2);
                                        r.Link("lbLanguage", o, o->lbLanguage);
                                        r.Link("tweener", o, o->tweener);
                                        r.Link("privacyPolicyPanel", o, o->privacyPolicyPanel);
                                        // The panel it shows is its own object.
                                        o->ShowPanel = &obj;
                                      });
  engine::ComponentRegistry::Register(
      "MusicBox", [](engine::GameObject& obj, const json& d, engine::BuildContext& ctx) {
        engine::FieldReader r(obj, "MusicBox", d, ctx);
        // Has to run before StockSoundNames is read below, or the names it registers would be
        // turned down as unknown.
        RegisterGameSounds();  // the tracks are named sounds
        auto* source = obj.GetComponent<engine::AudioSource>();
        // A source already on the object is used again rather than doubled, but its volume is
        // overwritten either way.
        if (!source) source = obj.AddComponent<engine::AudioSource>();
        source->volume = r.Within("volume", 0.5f, 0, 1);
        auto* box = obj.AddComponent<MusicBox>();
        box->musicSource = source;
        if (const json* names = r.Get("clips")) {
          if (!names->is_array()) r.Error("clips", "must be a list of sound names");
          const std::vector<std::string> known = engine::StockSoundNames();
          // The conditional yields a json by value, which the range-for keeps alive for the whole
          // loop. Anything but an array becomes an empty array, so the box ends up with no tracks.
          for (const json& n : names->is_array() ? *names : json::array()) {
            // Reading a string from another JSON type would throw, so such an entry goes through
            // the lookup as an empty name and the error line quotes it with dump().
            const std::string name = n.is_string() ? n.get<std::string>() : std::string();
            if (std::find(known.begin(), known.end(), name) == known.end()) {
              r.Error("clips", n.dump() + " is not the name of a sound");
              continue;
            }
            // The two lists grow together, so one index means the same track in both. A rejected
            // name adds to neither: of three names with a bad second, the third becomes track 1.
            box->clips.emplace_back();  // made when it first plays
            box->clipNames.push_back(name);
          }
        }
      });
}
