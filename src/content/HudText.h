#pragma once
// Writing the texts of the mission's on-screen display: many are set every frame, mostly to what
// they already say, so a text is written only when it changes, and numbers are spelt out into a
// buffer the caller keeps instead of a new string each frame.
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/ui/Ui.h"

namespace br::content {

inline void SetText(Text& t, std::string_view s) {
    if (t.text != s) t.text.assign(s);
}
inline void SetText(const Ref<Text>& t, std::string_view s) {
    if (Text* x = t.get()) SetText(*x, s);
}
// Appends the decimal digits of `n`, as std::to_string writes them.
inline void AppendInt(std::string& out, int n) {
    char buf[16];
    out.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, n).ptr - buf));
}

// A rounded reading with its unit ("42 m", "26 km/h"), spelt out again only when the whole
// number it shows changes.
class WholeReading {
public:
    explicit WholeReading(const char* unit) : unit_(unit) {}
    const std::string& Of(float value) {
        const int whole = static_cast<int>(std::lround(value));
        if (!known_ || whole != whole_) {
            text_.clear();
            AppendInt(text_, whole);
            text_ += unit_;
            whole_ = whole;
            known_ = true;
        }
        return text_;
    }

private:
    const char* unit_;
    std::string text_;
    int whole_ = 0;
    bool known_ = false;
};

}  // namespace br::content
