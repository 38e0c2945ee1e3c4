#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "app/AppContext.h"
#include "app/CommandLine.h"

namespace lp {

// Exit statuses of the program.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;   // the run could not start (no window, store locked, ...)
inline constexpr int ExitBadInput = 2;  // bad command line, content or script

// The program: sets up the engine, the services and the first screen from the settings, then
// runs the script (headless or in the window) or the window's loop until it is closed.
class App {
public:
    explicit App(AppSettings settings);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Creates everything and loads the first screen. Returns an exit status: ExitOk when the
    // app is ready to run; otherwise the reason has been written to err.
    int Start(std::ostream& err);
    // Runs the script ("" for none; "-" is standard input) and returns the exit status.
    int Run(const std::string& script, std::ostream& out, std::ostream& err);
    // Runs a script read from the stream (what Run does with a file).
    int RunScriptText(std::istream& script, std::ostream& out, std::ostream& err);

    AppContext& Context();

    // The screen shown first.
    static constexpr const char* FirstScreen = "LoadScene";

private:
    struct Parts;
    AppSettings settings;
    std::unique_ptr<Parts> parts;
};

// Fills the defaults into the command line's options (data and content folders, seed).
AppSettings ResolveSettings(const CommandLineOptions& options, const char* argv0);

// The whole program: parse, start, run. Returns the exit status.
int RunLetterpath(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace lp
