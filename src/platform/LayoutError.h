#pragma once

#include <stdexcept>
#include <string>

namespace lp {

// Layout data that cannot be used: a bad file, an unknown element type, a sprite or element that
// is not there. The message names the layout file (or layout) and the node path. The program
// treats it as a content error and stops with exit status 2.
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace lp
