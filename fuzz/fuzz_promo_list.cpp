// Feeds arbitrary bytes to the promotion list reader, as the promotion server's answer. Whatever
// the bytes, it must return normally; a list it accepts must stay within what the manager relies
// on: at most the picture limit, and a store link the link opener accepts (or none).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/io/Application.h"
#include "services/PromoList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto record = br::PromoList::Read(text, &error);
    if (!record) {
        if (error.empty()) std::abort();  // every refusal says why
        return 0;
    }
    if (record->imageUrls.size() > static_cast<std::size_t>(br::PromoList::kMaxPictures)) std::abort();
    if (!record->storeLink.empty() && !br::Application::IsOpenableUrl(record->storeLink)) std::abort();
    return 0;
}
