/*
 * Registers a loader for each ad component under the name that templates use for it. A loader adds
 * the component to the object and, where the component has settings, copies them from the JSON
 * through a FieldReader, with a default for a field that is left out.
 */
#include "ads/ads_components.h"

#include "ads/go_placeholders.h"
#include "engine/scene/template.h"

using nlohmann::json;

namespace {
// For components with no settings: the JSON is ignored, so fields written there have no effect. T
// must be default-constructible, as AddComponent gets no arguments.
template <class T>
void Plain(const char* name) {
  engine::ComponentRegistry::Register(
      name, [](engine::GameObject& obj, const json&, engine::BuildContext&) { obj.AddComponent<T>(); });
}
}  // namespace

void RegisterAdsComponents() {
  engine::ComponentRegistry::Register("CheckPanelAD",
                                      [](engine::GameObject& obj, const json& d, engine::BuildContext& ctx) {
                                        engine::FieldReader r(obj, "CheckPanelAD", d, ctx);
                                        const int id = r.Int("id", 0);
                                        obj.AddComponent<CheckPanelAD>()->id = id;
                                      });
  engine::ComponentRegistry::Register("GOAD", [](engine::GameObject& obj, const json& d, engine::BuildContext& ctx) {
    engine::FieldReader r(obj, "GOAD", d, ctx);
    auto* ad = obj.AddComponent<GOAD>();
    ad->appId = r.String("appId", "");
    ad->bannerId = r.String("bannerId", "");
    ad->interstitialId = r.String("interstitialId", "");
    ad->rewardedId = r.String("rewardedId", "");
    ad->timeShowAd = r.Float("timeShowAd", 60);
  });
  Plain<GOFB>("GOFB");
  Plain<GOFA>("GOFA");
  Plain<CloseBanner>("CloseBanner");
  Plain<ShowAD2001>("ShowAD2001");
}
