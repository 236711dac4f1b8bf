#pragma once
// The downloaded promotion list: one JSON object with "gameName", "storeLink" and "imageUrls"
// (other keys are ignored; an absent key keeps the new record's value). A list is refused whole
// when it is larger than kMaxListBytes, nested deeper than a list needs, not an object, has a key
// of the wrong type, names more than kMaxPictures pictures, or has a store link the link opener
// would not open.
#include <optional>
#include <string>
#include <string_view>

#include "session/GDK_Settings.h"

namespace br {

struct PromoList {
    static constexpr std::size_t kMaxListBytes = 64 * 1024;
    static constexpr std::size_t kMaxPictureBytes = 4 * 1024 * 1024;
    // Also the number of cache files there can ever be.
    static constexpr int kMaxPictures = 16;

    // The record, or nothing with the reason in `error`.
    static std::optional<GDK_Settings::AdsDataMeta> Read(std::string_view text, std::string* error = nullptr);
};

}  // namespace br
