/*
 * Splits text with colour tags into runs of one colour each. ParseRichText walks the text and asks
 * MatchTag at every "<"; a recognised tag ends the pending text, which Append adds in the colour
 * on top of a stack, and then changes that stack. Colour values go through ParseColorName, which
 * also serves callers outside. StripRichText joins the same runs again, so both agree on what a
 * tag is.
 */
#include "platform/render/RichText.h"

#include <algorithm>
#include <cctype>

namespace br {
namespace {

std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void Append(std::vector<TextRun>& runs, std::string_view text, Color c) {
    if (text.empty()) return;
    // Dropped tags still cut the text, so pieces are joined here: "a<b>b</b>" gives the one run
    // "ab".
    if (!runs.empty() && runs.back().color == c)
        runs.back().text.append(text);
    else
        runs.push_back({std::string(text), c});
}

// Length of a recognised tag at the start of `s` (0 when there is none); sets what it does.
enum class TagKind { None, ColorOpen, ColorClose, Ignored };
size_t MatchTag(std::string_view s, TagKind& kind, Color& color) {
    kind = TagKind::None;
    if (s.empty() || s[0] != '<') return 0;
    const size_t end = s.find('>');
    if (end == std::string_view::npos) return 0;
    // Tag names match in any case because of this copy; the colour value is cut from the original
    // text below, as ParseColorName handles case itself.
    const std::string inner = Lower(s.substr(1, end - 1));
    if (inner.rfind("color=", 0) == 0) {
        // Seven is the length of "<color=", so the value runs from there to just before the ">".
        std::string value = std::string(s.substr(7, end - 7));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // An unknown colour makes the whole tag plain text, and a later closing tag then closes
        // whichever colour is open.
        if (!ParseColorName(value, color)) return 0;
        kind = TagKind::ColorOpen;
        return end + 1;
    }
    if (inner == "/color") {
        kind = TagKind::ColorClose;
        return end + 1;
    }
    // A size needs some value after the equals sign, but it is not checked; "<size=>" stays in the
    // text.
    if (inner == "b" || inner == "/b" || inner == "i" || inner == "/i" || inner == "/size" ||
        (inner.rfind("size=", 0) == 0 && inner.size() > 5)) {
        kind = TagKind::Ignored;
        return end + 1;
    }
    return 0;
}

}  // namespace

// Leaves `out` untouched when it returns false.
bool ParseColorName(std::string_view name, Color& out) {
    if (!name.empty() && name[0] == '#') {
        const std::string_view hex = name.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        // Alpha starts at 1 and stays so for six digits. Two digits make one channel: "80" is 8 *
        // 16 + 0 = 128, and 128 / 255 is about 0.5.
        float ch[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < hex.size() / 2; ++i) {
            const int hi = Hex(hex[2 * i]), lo = Hex(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    static const struct {
        const char* name;
        Color color;
    } kNames[] = {
        {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"aqua", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
        {"brown", {0.65f, 0.16f, 0.16f, 1}},
        {"silver", {0.75f, 0.75f, 0.75f, 1}},
        {"navy", {0, 0, 0.5f, 1}},
        {"teal", {0, 0.5f, 0.5f, 1}},
        {"maroon", {0.5f, 0, 0, 1}},
        {"olive", {0.5f, 0.5f, 0, 1}},
    };
    const std::string key = Lower(name);
    for (const auto& n : kNames)
        if (key == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, Color base) {
    std::vector<TextRun> runs;
    // The base colour stays at the bottom and is never popped, so back() is valid throughout and a
    // stray closing tag is dropped without effect.
    std::vector<Color> stack{base};
    size_t start = 0, i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        TagKind kind;
        Color c;
        const size_t len = MatchTag(text.substr(i), kind, c);
        if (len == 0) {
            // Steps over just the "<", not up to the next ">", so in "a < b <b>" the real tag
            // further on is still found.
            ++i;
            continue;
        }
        // The pending text is added before the stack changes, since it belongs to the colour that
        // held until this tag.
        Append(runs, text.substr(start, i - start), stack.back());
        if (kind == TagKind::ColorOpen) {
            // The tag's alpha is multiplied with the text's own, so fading texts stay faded.
            c.a *= base.a;
            stack.push_back(c);
        } else if (kind == TagKind::ColorClose && stack.size() > 1) {
            stack.pop_back();
        }
        i += len;
        start = i;
    }
    // The text after the last tag; a colour left open lasts to the end.
    Append(runs, text.substr(start), stack.back());
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (const TextRun& r : ParseRichText(text, Color::white())) out += r.text;
    return out;
}

}  // namespace br
