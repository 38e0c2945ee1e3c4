#include <cstdio>

#include "grid/Commands.h"

namespace lp::gridtool {

int RunAuthor(const Arguments&) {
    std::fputs("letterpath-grid: not built yet\n", stderr);
    return 2;
}

}  // namespace lp::gridtool
