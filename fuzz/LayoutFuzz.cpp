// A screen layout: a tree and templates built and copied without fault, or a LayoutError (or a
// JsonError for text that is not JSON) naming the file and the node.
#include "FuzzSupport.h"
#include "platform/Json.h"
#include "platform/Layout.h"
#include "platform/LayoutError.h"
#include "platform/Node.h"
#include "platform/SpriteRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        lp::Json document = lp::ParseJson(lp::fuzz::AsText(data, size), "fuzz.json");
        lp::Layout layout("Fuzz", "fuzz.json", std::move(document), lp::SpriteRegistry::Instance());
        lp::Node holder("Holder");
        if (layout.HasRoot()) {
            holder.AddChild(layout.BuildRoot());
        }
        for (const std::string& name : layout.TemplateNames()) {
            (void)layout.InstantiateTemplate(name, holder);
        }
    } catch (const lp::JsonError&) {
    } catch (const lp::LayoutError&) {
    }
    return 0;
}
