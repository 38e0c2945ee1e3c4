// Automation scripts, line by line: a command or a ScriptError naming the problem.
#include "FuzzSupport.h"
#include "app/ScriptCommands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = lp::fuzz::AsText(data, size);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        try {
            (void)lp::ParseScriptLine(line);
        } catch (const lp::ScriptError&) {
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return 0;
}
