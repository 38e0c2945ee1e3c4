/*
 * Picks the subcommand named by the first argument, hands it the remaining ones and returns its
 * status as the status of the process. A missing or unknown command prints the usage and gives 2.
 */
#include <cstdio>
#include <string>

#include "grid/Commands.h"

namespace {

void PrintUsage() {
    std::fputs(
        "usage:\n"
        "  letterpath-grid generate [--seed N] [--count K] WORD...\n"
        "  letterpath-grid validate FILE...\n"
        "  letterpath-grid show FILE [--level N]\n"
        "  letterpath-grid author [--seed N] WORD...\n",
        stderr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage();
        return 2;
    }
    const std::string command = argv[1];
    // The check above guarantees argc is at least 2, so this range is valid; with just a command
    // name it is empty.
    const lp::gridtool::Arguments args(argv + 2, argv + argc);
    if (command == "generate") {
        return lp::gridtool::RunGenerate(args);
    }
    if (command == "validate") {
        return lp::gridtool::RunValidate(args);
    }
    if (command == "show") {
        return lp::gridtool::RunShow(args);
    }
    if (command == "author") {
        return lp::gridtool::RunAuthor(args);
    }
    if (command == "--help" || command == "help") {
        PrintUsage();
        return 0;
    }
    std::fprintf(stderr, "letterpath-grid: unknown command '%s'\n", command.c_str());
    PrintUsage();
    return 2;
}
