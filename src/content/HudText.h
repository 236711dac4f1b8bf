#pragma once
// Writing the texts of the mission's on-screen display: many are set every frame, mostly to what
// they already say, so a text is written only when it changes, and numbers are spelt out into a
// buffer the caller keeps instead of a new string each frame.
#include <charconv>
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

}  // namespace br::content
