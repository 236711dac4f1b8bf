#pragma once
// The engine log: info, warning and error lines. Texts are kept exactly as given, colour tags
// included. Sinks: standard error (on by default) and an in-memory capture for tests.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace br {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);
    // Outside text made safe for one log line: control characters (a newline that could forge a
    // line of its own, terminal escapes) become \xNN.
    static std::string Printable(std::string_view text);

    static void SetStderrEnabled(bool on);
    static bool StderrEnabled();
    // Keeps every line from now on; ClearCapture() empties it.
    static void StartCapture();
    static void StopCapture();
    static void ClearCapture();
    static const std::vector<LogLine>& Captured();
    // Number of captured lines with exactly this text (and level, when given).
    static int CountCaptured(std::string_view text);
    static int CountCaptured(LogLevel level, std::string_view text);
    static bool ContainsCaptured(std::string_view fragment);
};

const char* ToString(LogLevel level);

}  // namespace br
