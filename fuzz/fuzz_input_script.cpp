// Feeds arbitrary bytes to the input-script parser. Whatever the bytes, Parse must return: either
// a script whose commands are well formed and in the order they take effect, or an error that
// names the source and a line of the text.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = br::InputScript::Parse(text, "fuzz.txt", &error);
    if (!script) {
        if (error.rfind("fuzz.txt:", 0) != 0) __builtin_trap();
        const int line = std::stoi(error.substr(9));
        int lines = 1;
        for (char c : text) lines += c == '\n';
        if (line < 1 || line > lines) __builtin_trap();
        return 0;
    }
    double last = 0;
    int lastLine = 0;
    for (const br::InputScriptCommand& c : script->commands()) {
        using Kind = br::InputScriptCommand::Kind;
        if (!std::isfinite(c.time) || c.time < 0 || c.time < last) __builtin_trap();
        if (c.time == last && c.line < lastLine) __builtin_trap();  // same time: line order
        if (c.kind != Kind::Quit && c.name.empty()) __builtin_trap();
        if ((c.kind == Kind::Hold || c.kind == Kind::Tap) && !br::InputScript::IsKeyName(c.name))
            __builtin_trap();
        if ((c.kind == Kind::Hold || c.kind == Kind::HoldButton) &&
            !(c.duration > 0 && std::isfinite(c.duration)))
            __builtin_trap();
        if (c.kind == Kind::Axis && !std::isfinite(c.value)) __builtin_trap();
        if (c.kind == Kind::Quit && (c.exitCode < 0 || c.exitCode > 255)) __builtin_trap();
        last = c.time;
        lastLine = c.line;
    }
    if (!std::isfinite(script->endTime())) __builtin_trap();
    return 0;
}
