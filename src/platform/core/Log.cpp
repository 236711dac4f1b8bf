/*
 * Sends each log line to an in-memory list, to standard error, to both or to neither, as two
 * independent switches say. The switches and the list are shared by the whole process, and one
 * mutex is held across both outputs of a line. Counting and searching look only at lines written
 * while capture was on.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace br {
namespace {
// Web requests report on worker threads before hopping to the main thread; keep lines whole.
std::mutex gMutex;
bool gStderr = true;
bool gCapture = false;
std::vector<LogLine> gCaptured;
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(gMutex);
    if (gCapture) gCaptured.push_back({level, std::string(text)});
    if (gStderr) {
        // The precision bounds the print, because a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    }
}

void Log::SetStderrEnabled(bool on) {
    std::lock_guard lock(gMutex);
    gStderr = on;
}
bool Log::StderrEnabled() {
    return gStderr;
}
void Log::StartCapture() {
    std::lock_guard lock(gMutex);
    gCapture = true;
}
// Lines already captured stay, so they can still be counted afterwards.
void Log::StopCapture() {
    std::lock_guard lock(gMutex);
    gCapture = false;
}
void Log::ClearCapture() {
    std::lock_guard lock(gMutex);
    gCaptured.clear();
}
const std::vector<LogLine>& Log::Captured() {
    return gCaptured;
}

int Log::CountCaptured(std::string_view text) {
    int n = 0;
    // Each comparison adds 0 or 1.
    for (auto& l : gCaptured) n += l.text == text;
    return n;
}
int Log::CountCaptured(LogLevel level, std::string_view text) {
    int n = 0;
    for (auto& l : gCaptured) n += l.level == level && l.text == text;
    return n;
}
bool Log::ContainsCaptured(std::string_view fragment) {
    for (auto& l : gCaptured)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::string Log::Printable(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test below;
        // unsigned, UTF-8 text stays unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            // High four bits first: a newline, 0x0A, becomes \x0A.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace br
