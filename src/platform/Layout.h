#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Json.h"
#include "platform/LayoutError.h"
#include "platform/LayoutFields.h"
#include "platform/Node.h"
#include "platform/ScreenManager.h"

namespace lp {

class SpriteRegistry;

// Marks the root of a tree built from a layout (a screen or a template copy) with the layout's
// name, so binding errors can name it.
class LayoutSource : public CloneableComponent<LayoutSource> {
public:
    static constexpr const char* TypeName = "LayoutSource";
    LayoutSource() = default;
    explicit LayoutSource(std::string layout) : layoutName(std::move(layout)) {}
    std::string layoutName;
};

// Makes one component of a layout's "components" list from its fields. Built-in types (Image,
// Label, AlphaGroup, HitBox, Slider, GridLayout, ScrollView, Button) are always known; game code
// may register its own. A node's components are made after its children, so a factory can find
// them by name (report a missing one with FieldReader::Fail). Factories also run when a layout is
// checked, on trees that never go live, so they only build the component: side effects belong in
// Awake.
using ComponentFactory = std::function<void(Node& node, FieldReader& fields)>;
// Registers (or replaces) a component type for every layout loaded afterwards.
void RegisterComponentType(std::string typeName, ComponentFactory factory);
bool IsComponentTypeKnown(std::string_view typeName);

// A parsed layout file: the tree for a screen (built afresh each time) and its templates (built
// once, inert, copied on each instantiation).
class Layout {
public:
    // Parses and checks the document; every error throws LayoutError naming file and node.
    // `file` names the origin in messages; `name` is the layout's name ("LoadScene").
    Layout(std::string name, std::string file, Json document, const SpriteRegistry& sprites);
    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    const std::string& Name() const { return name; }
    const std::string& File() const { return file; }

    // A new, detached copy of the layout's "root" tree (inert until added to a live tree). Its
    // root carries a LayoutSource. Throws LayoutError when the layout has no root.
    std::unique_ptr<Node> BuildRoot() const;
    bool HasRoot() const;

    // The template prototype, or null. Prototypes are inert; copy them with InstantiateTemplate
    // or Node::Instantiate.
    const Node* FindTemplate(std::string_view templateName) const;
    // A prototype that must exist: throws LayoutError naming the layout and the template.
    const Node& Template(std::string_view templateName) const;
    std::vector<std::string> TemplateNames() const;
    // Copies the template under parent and returns the copy.
    Node& InstantiateTemplate(std::string_view templateName, Node& parent) const;

private:
    std::unique_ptr<Node> BuildTree(const Json& json, bool top) const;

    std::string name;
    std::string file;
    Json document;
    const SpriteRegistry& sprites;
    std::map<std::string, std::unique_ptr<Node>, std::less<>> templates;
};

// Reads a layout file (the name is the file name without extension).
std::unique_ptr<Layout> LoadLayoutFile(const std::filesystem::path& file,
                                       const SpriteRegistry& sprites);
// The file's root tree, built once.
std::unique_ptr<Node> LoadLayout(const std::filesystem::path& file, const SpriteRegistry& sprites);

// Layouts by name from one folder (content/layouts/<Name>.json), parsed on first use and kept.
class LayoutLibrary {
public:
    explicit LayoutLibrary(std::filesystem::path folder);
    LayoutLibrary(std::filesystem::path folder, const SpriteRegistry& sprites);

    // The library of the content folder the program runs with (set once at start-up).
    static LayoutLibrary& Instance();
    void SetFolder(std::filesystem::path value);
    const std::filesystem::path& Folder() const { return folder; }

    // The named layout; throws LayoutError when its file is missing or bad.
    const Layout& Get(std::string_view name);
    // Parses every *.json of the folder, so bad content stops the program at start-up.
    void LoadAll();
    // Drops the parsed layouts (the next Get reads the file again).
    void Clear();

    // A new copy of the named layout's root tree.
    std::unique_ptr<Node> Build(std::string_view name) { return Get(name).BuildRoot(); }

    // Copies a template under parent. templateName is "Layout/Template", or a plain name looked
    // up in the layout of the current screen. Throws LayoutError when it is not there.
    Node& InstantiateTemplate(std::string_view templateName, Node& parent);
    const Node& Template(std::string_view templateName);

    // Runs after a screen's tree is built and attached (e.g. to add the screen's controllers).
    using ScreenHook = std::function<void(std::string_view screen, Node& screenTree)>;
    void SetScreenHook(ScreenHook hook) { screenHook = std::move(hook); }

    // The loader for the Engine's ScreenManager: builds <folder>/<name>.json under the screen
    // root. A missing or bad layout throws LayoutError out of the frame (a content error).
    ScreenManager::Loader ScreenLoader();
    // What ScreenLoader's function does.
    void BuildScreen(std::string_view name, Node& screenRoot);
    const std::string& CurrentScreen() const { return currentScreen; }

private:
    std::filesystem::path folder;
    const SpriteRegistry* sprites;
    std::map<std::string, std::unique_ptr<Layout>, std::less<>> layouts;
    std::string currentScreen;
    ScreenHook screenHook;
};

}  // namespace lp
