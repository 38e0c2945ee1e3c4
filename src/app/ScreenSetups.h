#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lp {

class Node;
struct AppContext;

// Per-screen set-up: when a screen's tree has been built from its layout, every function
// registered for that screen name runs, in registration order, and attaches the screen's
// controllers. Screens without set-up are shown as their layout describes them.
class ScreenSetups {
public:
    using Setup = std::function<void(Node& screenTree, AppContext& app)>;

    void Add(std::string screen, Setup setup);
    // Drops the set-up functions of one screen (to replace them).
    void Clear(std::string_view screen);
    bool Has(std::string_view screen) const;

    // Runs the screen's set-up functions.
    void Run(std::string_view screen, Node& screenTree, AppContext& app) const;

private:
    std::map<std::string, std::vector<Setup>, std::less<>> setups;
};

}  // namespace lp
