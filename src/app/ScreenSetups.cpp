/*
 * Keeps an ordered list of set-up functions for each screen name and runs them on a tree.
 */
#include "app/ScreenSetups.h"

namespace lp {

void ScreenSetups::Add(std::string screen, Setup setup) {
    // An empty std::function would throw when Run calls it, so it is never stored.
    if (setup) {
        setups[std::move(screen)].push_back(std::move(setup));
    }
}

void ScreenSetups::Clear(std::string_view screen) {
    // std::less<> lets the map be searched by string_view without building a string.
    auto found = setups.find(screen);
    if (found != setups.end()) {
        setups.erase(found);
    }
}

bool ScreenSetups::Has(std::string_view screen) const {
    return setups.find(screen) != setups.end();
}

void ScreenSetups::Run(std::string_view screen, Node& screenTree, AppContext& app) const {
    auto found = setups.find(screen);
    if (found == setups.end()) {
        return;
    }
    // A copy: a set-up function may register further set-ups.
    const std::vector<Setup> functions = found->second;
    for (const Setup& setup : functions) {
        setup(screenTree, app);
    }
}

}  // namespace lp
