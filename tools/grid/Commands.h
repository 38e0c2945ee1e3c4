#pragma once

#include <string>
#include <vector>

// The subcommands of letterpath-grid, one file each. Each takes the arguments after its name and
// returns the process exit status.
namespace lp::gridtool {

using Arguments = std::vector<std::string>;

int RunGenerate(const Arguments& args);
int RunValidate(const Arguments& args);
int RunShow(const Arguments& args);
int RunAuthor(const Arguments& args);

}  // namespace lp::gridtool
