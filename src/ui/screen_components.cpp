/*
 * Ties the component names a layout may carry to the code that adds them: EventNew gets a loader
 * that also links its two fields, while RayNew is registered by type alone.
 */
#include "ui/screen_components.h"

#include "engine/scene/template.h"
#include "engine/ui/canvas.h"
#include "ui/event_new.h"
#include "ui/ray_new.h"

void RegisterScreenComponents() {
  engine::ComponentRegistry::Register("EventNew",
                                      [](engine::GameObject& obj, const nlohmann::json& d, engine::BuildContext& ctx) {
                                        engine::FieldReader r(obj, "EventNew", d, ctx);
                                        auto* e = obj.AddComponent<EventNew>();
                                        // Both fields point at other objects, so the reader links
                                        // them from paths instead of copying plain values.
                                        r.Link<engine::GameObject>("agepanel", e, e->agepanel);
                                        r.Link<engine::UICamera>("camera", e, e->camera);
                                      });
  engine::ComponentRegistry::RegisterType<RayNew>("RayNew");
}
