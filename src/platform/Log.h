#pragma once

#include <functional>
#include <string_view>

namespace lp {

enum class LogLevel { Debug, Info, Warning, Error };

// Debug log lines go to standard error unless a sink is set (tests capture them this way).
void Log(LogLevel level, std::string_view message);
inline void LogDebug(std::string_view message) {
    Log(LogLevel::Debug, message);
}
inline void LogInfo(std::string_view message) {
    Log(LogLevel::Info, message);
}
inline void LogWarning(std::string_view message) {
    Log(LogLevel::Warning, message);
}
inline void LogError(std::string_view message) {
    Log(LogLevel::Error, message);
}

using LogSink = std::function<void(LogLevel, std::string_view)>;
// Replaces the sink; an empty sink restores standard error. Returns the previous sink.
LogSink SetLogSink(LogSink sink);
// Lines below this level are dropped (default Info; LETTERPATH_LOG=debug lowers it).
void SetLogThreshold(LogLevel level);

}  // namespace lp
