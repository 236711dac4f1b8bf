#pragma once
// The colour tags of UI and log texts: "<color=Red>Changes Detected</color>", "<color=#ffcc00>",
// "<b>", "<i>", "<size=30>". Colours apply to runs of text; the other tags are dropped. A tag that
// is not one of these stays in the text as written.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Ui.h"

namespace br {

struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

// Runs in order; neighbouring runs of the same colour are merged, empty ones dropped.
std::vector<TextRun> ParseRichText(std::string_view text, Color base);
// A colour by name (case-insensitive: red, green, blue, yellow, white, black, grey/gray, orange,
// cyan, magenta, lime, ...) or "#RRGGBB" / "#RRGGBBAA".
bool ParseColorName(std::string_view name, Color& out);
// The text with every recognised tag removed.
std::string StripRichText(std::string_view text);

}  // namespace br
