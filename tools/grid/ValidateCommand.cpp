#include <cstdio>
#include <string>

#include "data/LayoutCheck.h"
#include "data/LevelRecordsJson.h"
#include "grid/Commands.h"

namespace lp::gridtool {

// Checks every level of each level list file against the layout invariants, and that each
// authored level fills its whole grid, and prints each
// problem as "FILE: level N, cell (x, y): ...". Exit status 1 when any problem is found or a
// file cannot be read, 2 for a usage error.
int RunValidate(const Arguments& args) {
    if (args.empty()) {
        std::fputs("usage: letterpath-grid validate FILE...\n", stderr);
        return 2;
    }
    bool anyProblem = false;
    for (const std::string& file : args) {
        WordData data;
        try {
            data = ReadWordDataFile(file);
        } catch (const JsonError& error) {
            std::fprintf(stdout, "%s\n", error.what());
            anyProblem = true;
            continue;
        }
        const auto problems = CheckAuthoredWordData(data);
        for (const LayoutProblem& problem : problems) {
            std::fprintf(stdout, "%s: %s\n", file.c_str(), problem.ToString().c_str());
        }
        if (problems.empty()) {
            std::fprintf(stdout, "%s: %zu levels, no problems\n", file.c_str(),
                         data.LevelGrids.size());
        } else {
            std::fprintf(stdout, "%s: %zu problems in %zu levels\n", file.c_str(), problems.size(),
                         data.LevelGrids.size());
            anyProblem = true;
        }
    }
    std::fflush(stdout);
    return anyProblem ? 1 : 0;
}

}  // namespace lp::gridtool
