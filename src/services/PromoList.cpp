/*
 * Turns the text of a downloaded list into a record through a chain of checks, the first failure
 * ending the call, so the caller gets a fully checked record or none. Size and depth are limited
 * in the parser; the picture count and the link are checked last, on typed values.
 */
#include "services/PromoList.h"

#include "platform/io/Application.h"
#include "platform/io/Json.h"

namespace br {

std::optional<GDK_Settings::AdsDataMeta> PromoList::Read(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<GDK_Settings::AdsDataMeta> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // An object holding an array of texts: two levels.
    JsonParseResult doc = ParseJson(text, {.maxBytes = kMaxListBytes, .maxDepth = 2});
    if (!doc) return fail(doc.error);
    if (!doc.value.IsObject()) return fail("not a JSON object");
    GDK_Settings::AdsDataMeta record;
    JsonFields fields(doc.value);
    fields.Text("gameName", record.gameName)
        .Text("storeLink", record.storeLink)
        .TextArray("imageUrls", record.imageUrls);
    if (!fields) return fail(fields.error());
    // Sixteen pictures pass; seventeen refuse the whole list instead of being cut to sixteen.
    if (record.imageUrls.size() > static_cast<std::size_t>(kMaxPictures))
        return fail("\"imageUrls\" names " + std::to_string(record.imageUrls.size()) +
                    " pictures, more than " + std::to_string(kMaxPictures));
    // An empty link passes, so a list can do without one.
    if (!record.storeLink.empty() && !Application::IsOpenableUrl(record.storeLink))
        return fail("\"storeLink\" is not a link that may be opened");
    return record;
}

}  // namespace br
