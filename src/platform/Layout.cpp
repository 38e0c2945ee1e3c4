/*
 * Turns layout JSON into detached Node trees and keeps parsed layouts by name. A Layout checks its
 * whole document while it is constructed: each template is built once and kept as a prototype,
 * while the root is built as a trial and built afresh on every BuildRoot. TreeBuilder walks a node
 * object depth first and hands its component objects to factories from one registry shared by the
 * program, so a custom type must be registered before a layout that uses it is loaded.
 * LayoutLibrary loads files on first use and remembers the current screen, against which plain
 * template names are resolved.
 */
#include "platform/Layout.h"

#include <algorithm>

#include "platform/SpriteRegistry.h"
#include "platform/UiComponentTypes.h"

namespace lp {

namespace {

// The map is created on first use with the built-in types already in it, so a registration from
// game code, however early, replaces a built-in and is not overwritten by it.
std::map<std::string, ComponentFactory, std::less<>>& Factories() {
    static std::map<std::string, ComponentFactory, std::less<>> factories = [] {
        std::map<std::string, ComponentFactory, std::less<>> builtins;
        // Fills the local map directly: going through RegisterComponentType here would enter
        // Factories again while its static is still being initialised.
        RegisterUiComponentTypes([&](std::string name, ComponentFactory factory) {
            builtins.insert_or_assign(std::move(name), std::move(factory));
        });
        return builtins;
    }();
    return factories;
}

std::string ChildPath(const std::string& parentPath, const std::string& name) {
    return parentPath.empty() ? name : parentPath + "/" + name;
}

}  // namespace

// Replacing a type also affects layouts already loaded: BuildRoot looks the factories up again on
// each call, while template prototypes keep the components they were built with.
void RegisterComponentType(std::string typeName, ComponentFactory factory) {
    Factories().insert_or_assign(std::move(typeName), std::move(factory));
}

bool IsComponentTypeKnown(std::string_view typeName) {
    return Factories().contains(typeName);
}

// --- Layout ---

namespace {

struct TreeBuilder {
    const std::string& file;
    const SpriteRegistry& sprites;

    // Builds a node and, by recursion, its subtree. screenTop holds only for the top of a screen
    // tree; children are always built with false. If anything throws, the unique_ptr frees the
    // part built so far.
    std::unique_ptr<Node> Build(const Json& json, const std::string& parentPath, bool screenTop) {
        if (!json.is_object()) {
            throw LayoutError(file + ": node under '" + parentPath + "': expected a JSON object");
        }
        std::string name;
        // The name is read by hand because FieldReader needs the finished path for its own
        // messages.
        auto nameMember = json.find("name");
        if (nameMember == json.end() || !nameMember->is_string() ||
            nameMember->get<std::string>().empty()) {
            throw LayoutError(file + ": node under '" +
                              (parentPath.empty() ? "(top)" : parentPath) +
                              "': every node needs a non-empty \"name\"");
        }
        name = nameMember->get<std::string>();
        const std::string path = ChildPath(parentPath, name);
        FieldReader fields(json, file, path, "node", sprites);
        // The result is dropped on purpose: the call marks "name" as used, or Finish would reject
        // it as unknown.
        fields.String("name");

        auto node = std::make_unique<Node>(name);
        // A screen's top node covers the canvas by default, centred at half its width and height;
        // other nodes, template tops included, default to position and size zero.
        const Vec2 defaultPosition =
            screenTop ? Vec2{CanvasWidth * 0.5f, CanvasHeight * 0.5f} : Vec2{};
        const Vec2 defaultSize = screenTop ? Vec2{CanvasWidth, CanvasHeight} : Vec2{};
        node->localPosition = fields.Vector("position", defaultPosition);
        node->size = fields.Vector("size", defaultSize);
        node->scale = fields.Vector("scale", {1.0f, 1.0f}, true);
        node->rotation = fields.Float("rotation", 0.0f);
        // Assigned only when given, so otherwise the node keeps the value it was constructed with.
        if (fields.Has("sortingOrder")) {
            node->sortingOrder = fields.Int("sortingOrder", 0);
        }
        // Read here but applied at the end, so the factories run before the node's active state is
        // set.
        const bool active = fields.Bool("active", true);

        // Raw gives null both for a missing member and for an explicit null, so either means no
        // children.
        const Json& children = fields.Raw("children");
        if (!children.is_null()) {
            if (!children.is_array()) {
                fields.Fail("'children' must be an array");
            }
            for (const Json& child : children) {
                node->AddChild(Build(child, path, false));
            }
        }

        // Components come after the children, so they can refer to them by name.
        const Json& components = fields.Raw("components");
        if (!components.is_null()) {
            if (!components.is_array()) {
                fields.Fail("'components' must be an array");
            }
            for (const Json& component : components) {
                AddComponent(*node, component, path);
            }
        }
        // Must follow the last read: any member not asked for by now is reported as an unknown
        // field, which catches misspelt names.
        fields.Finish();
        node->SetActive(active);
        return node;
    }

    void AddComponent(Node& node, const Json& json, const std::string& path) {
        auto typeMember = json.is_object() ? json.find("type") : json.end();
        if (!json.is_object() || typeMember == json.end() || !typeMember->is_string()) {
            throw LayoutError(file + ": node '" + path +
                              "': each component needs a \"type\" string");
        }
        const std::string type = typeMember->get<std::string>();
        auto& factories = Factories();
        auto factory = factories.find(type);
        if (factory == factories.end()) {
            throw LayoutError(file + ": node '" + path + "': unknown component type '" + type +
                              "'");
        }
        // The component type becomes part of the messages, as in "node 'Panel/Title': Label: ...".
        FieldReader fields(json, file, path, type, sprites);
        fields.String("type");
        // The factory has to read every field it accepts, even one it then ignores, or the Finish
        // below throws.
        factory->second(node, fields);
        fields.Finish();
    }
};

}  // namespace

// The sprite registry is held by reference and used again on each BuildRoot, so it must outlive
// the layout.
Layout::Layout(std::string layoutName, std::string fileName, Json doc,
               const SpriteRegistry& spriteRegistry)
    : name(std::move(layoutName)),
      file(std::move(fileName)),
      document(std::move(doc)),
      sprites(spriteRegistry) {
    if (!document.is_object()) {
        throw LayoutError(file + ": a layout is a JSON object with \"root\" and/or \"templates\"");
    }
    for (const auto& [key, value] : document.items()) {
        if (key != "root" && key != "templates") {
            throw LayoutError(file + ": unknown member '" + key + "'");
        }
    }
    auto templatesMember = document.find("templates");
    if (templatesMember != document.end()) {
        if (!templatesMember->is_object()) {
            throw LayoutError(file + ": \"templates\" must be an object of named node trees");
        }
        for (const auto& [templateName, tree] : templatesMember->items()) {
            auto prototype = BuildTree(tree, false);
            templates.insert_or_assign(templateName, std::move(prototype));
        }
    }
    // An empty "templates" object does not count: without a root such a document is refused.
    if (!HasRoot() && templates.empty()) {
        throw LayoutError(file + ": the layout has neither \"root\" nor \"templates\"");
    }
    if (HasRoot()) {
        BuildRoot();  // checks the tree now, not at the first screen load
    }
}

Layout::~Layout() = default;

// The source mark is added after the build, so factories cannot see it, and only the top node
// carries it.
std::unique_ptr<Node> Layout::BuildTree(const Json& json, bool top) const {
    TreeBuilder builder{file, sprites};
    auto tree = builder.Build(json, "", top);
    tree->AddComponent<LayoutSource>(name);
    return tree;
}

bool Layout::HasRoot() const {
    return document.contains("root");
}

std::unique_ptr<Node> Layout::BuildRoot() const {
    auto root = document.find("root");
    if (root == document.end()) {
        throw LayoutError(file + ": the layout has no \"root\"");
    }
    return BuildTree(*root, true);
}

const Node* Layout::FindTemplate(std::string_view templateName) const {
    auto found = templates.find(templateName);
    return found == templates.end() ? nullptr : found->second.get();
}

const Node& Layout::Template(std::string_view templateName) const {
    const Node* prototype = FindTemplate(templateName);
    if (prototype == nullptr) {
        throw LayoutError("layout " + name + ": template '" + std::string(templateName) +
                          "' missing");
    }
    return *prototype;
}

// Names come in the map's sorted order, not in file order.
std::vector<std::string> Layout::TemplateNames() const {
    std::vector<std::string> names;
    for (const auto& [templateName, prototype] : templates) {
        names.push_back(templateName);
    }
    return names;
}

Node& Layout::InstantiateTemplate(std::string_view templateName, Node& parent) const {
    return Node::Instantiate(Template(templateName), parent);
}

std::unique_ptr<Layout> LoadLayoutFile(const std::filesystem::path& file,
                                       const SpriteRegistry& sprites) {
    Json document;
    try {
        // JSON errors are rethrown as LayoutError, so callers have one type to catch for bad
        // content.
        document = ReadJsonFile(file);
    } catch (const JsonError& error) {
        throw LayoutError(error.what());
    }
    return std::make_unique<Layout>(file.stem().string(), file.string(), std::move(document),
                                    sprites);
}

// The factories run twice here, once for the constructor's check and once for the tree returned.
// The Layout itself is gone when the call ends.
std::unique_ptr<Node> LoadLayout(const std::filesystem::path& file, const SpriteRegistry& sprites) {
    return LoadLayoutFile(file, sprites)->BuildRoot();
}

// --- LayoutLibrary ---

LayoutLibrary::LayoutLibrary(std::filesystem::path layoutFolder)
    : LayoutLibrary(std::move(layoutFolder), SpriteRegistry::Instance()) {}

LayoutLibrary::LayoutLibrary(std::filesystem::path layoutFolder, const SpriteRegistry& registry)
    : folder(std::move(layoutFolder)), sprites(&registry) {}

LayoutLibrary& LayoutLibrary::Instance() {
#ifdef LETTERPATH_CONTENT_DIR
    static LayoutLibrary library(std::filesystem::path(LETTERPATH_CONTENT_DIR) / "layouts");
#else
    static LayoutLibrary library(std::filesystem::path("content") / "layouts");
#endif
    return library;
}

// Clearing destroys the old folder's layouts, so references from Get or Template dangle
// afterwards. currentScreen stays, and plain template names then read that screen's layout from
// the new folder.
void LayoutLibrary::SetFolder(std::filesystem::path value) {
    folder = std::move(value);
    layouts.clear();
}

// The reference stays valid until Clear or SetFolder, since loading other layouts does not move
// this one.
const Layout& LayoutLibrary::Get(std::string_view name) {
    auto found = layouts.find(name);
    if (found != layouts.end()) {
        return *found->second;
    }
    // The name becomes a single file name in the folder, so "menus/Main" is refused here and does
    // not reach into a subfolder.
    const bool plainName = !name.empty() && name.find('/') == std::string_view::npos &&
                           name.find('\\') == std::string_view::npos && name != "." && name != "..";
    if (!plainName) {
        throw LayoutError("layout '" + std::string(name) + "': not a layout name");
    }
    const std::filesystem::path file = folder / (std::string(name) + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        throw LayoutError(file.string() + ": layout '" + std::string(name) + "' not found");
    }
    // Stored only once it has loaded completely: a bad file leaves no entry, and the next Get
    // tries it again.
    auto layout = LoadLayoutFile(file, *sprites);
    const Layout& result = *layout;
    layouts.insert_or_assign(std::string(name), std::move(layout));
    return result;
}

void LayoutLibrary::LoadAll() {
    std::error_code ec;
    std::vector<std::string> names;
    // If the folder cannot be opened, ec is set and the iterator equals the end, so the loop is
    // skipped and the test below throws.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            names.push_back(entry.path().stem().string());
        }
    }
    if (ec) {
        throw LayoutError(folder.string() + ": cannot read the layout folder: " + ec.message());
    }
    // Directory order is unspecified; sorting makes the same bad file the first one reported on
    // each run.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        Get(name);
    }
}

// References handed out earlier dangle after this; the current screen and the hook are kept.
void LayoutLibrary::Clear() {
    layouts.clear();
}

// Splits at the first slash: "Menu/Row" is template "Row" of layout "Menu", and "Menu/a/b" is
// template "a/b". Without a slash the current screen's layout is searched.
const Node& LayoutLibrary::Template(std::string_view templateName) {
    const size_t slash = templateName.find('/');
    if (slash != std::string_view::npos) {
        return Get(templateName.substr(0, slash)).Template(templateName.substr(slash + 1));
    }
    if (currentScreen.empty()) {
        throw LayoutError("template '" + std::string(templateName) +
                          "' missing: no screen is loaded (name it as Layout/Template)");
    }
    return Get(currentScreen).Template(templateName);
}

Node& LayoutLibrary::InstantiateTemplate(std::string_view templateName, Node& parent) {
    return Node::Instantiate(Template(templateName), parent);
}

void LayoutLibrary::BuildScreen(std::string_view name, Node& screenRoot) {
    auto tree = Get(name).BuildRoot();
    // Set after the build, so a failed one leaves the previous screen current, and before
    // attaching, so components that wake on attachment can already use plain template names.
    currentScreen = std::string(name);
    Node& added = screenRoot.AddChild(std::move(tree));
    if (screenHook) {
        screenHook(name, added);
    }
}

// The function captures this, so the library must outlive whoever holds it. It returns true or
// throws, never false.
ScreenManager::Loader LayoutLibrary::ScreenLoader() {
    return [this](std::string_view name, Node& screenRoot) {
        BuildScreen(name, screenRoot);
        return true;
    };
}

}  // namespace lp
