/*
 * Filters log lines by level, then hands each to the installed sink or, without one, prints it to
 * standard error. The sink and the threshold are function-local statics, so logging works even
 * from another static object's constructor.
 */
#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lp {

namespace {

LogSink& CurrentSink() {
    static LogSink sink;
    return sink;
}

LogLevel& Threshold() {
    // The environment is read once, on first use; only the exact text "debug" lowers the level, so
    // "DEBUG" leaves Info.
    static LogLevel level = [] {
        const char* value = std::getenv("LETTERPATH_LOG");
        return value != nullptr && std::strcmp(value, "debug") == 0 ? LogLevel::Debug
                                                                    : LogLevel::Info;
    }();
    return level;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log(LogLevel level, std::string_view message) {
    if (level < Threshold()) {
        return;
    }
    if (CurrentSink()) {
        CurrentSink()(level, message);
        return;
    }
    // A string_view need not end in a null, so its length is passed.
    std::fprintf(stderr, "[letterpath %s] %.*s\n", LevelName(level),
                 static_cast<int>(message.size()), message.data());
}

LogSink SetLogSink(LogSink sink) {
    LogSink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void SetLogThreshold(LogLevel level) {
    Threshold() = level;
}

}  // namespace lp
