/*
 * Reads two environment variables and turns them into a host override and the limits of a web
 * request. ApplySettings changes the shared settings, so the new host reaches only code that reads
 * PromotionHost afterwards; the CA path is read afresh each time options are built.
 */
#include "services/PromoServer.h"

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/io/PlainFiles.h"
#include "services/PromoList.h"
#include "session/GDK_Settings.h"

namespace br {
namespace {

std::string Setting(const char* name) {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    // Callers therefore see unset and empty as the same thing.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

WebRequestOptions Options(std::size_t maxBytes) {
    WebRequestOptions o;
    o.limits.maxBytes = maxBytes;
    o.limits.connectTimeoutMs = 10000;
    o.limits.totalTimeoutMs = 30000;
    std::string ca = Setting("BACKROADS_PROMO_CA");
    if (PlainFiles::KindOf(ca) == PathKind::Regular) o.caFile = ca;
    return o;
}

}  // namespace

void PromoServer::ApplySettings() {
    const std::string ca = Setting("BACKROADS_PROMO_CA");
    if (!ca.empty() && PlainFiles::KindOf(ca) != PathKind::Regular)
        Log::Warning("CrossPromotion: BACKROADS_PROMO_CA '" + ca +
                     "' is not a readable file; the system's certificates verify the promotion host");
    const std::string host = Setting("BACKROADS_PROMO_HOST");
    if (host.empty()) return;
    // A refused host leaves the PromotionHost already in the settings in force.
    if (!WebRequest::IsAllowedUrl(host)) {
        Log::Warning("CrossPromotion: BACKROADS_PROMO_HOST '" + host + "' is not an https address; ignored");
        return;
    }
    GDK_Settings::Instance().PromotionHost = host;
}

WebRequestOptions PromoServer::ListOptions() {
    return Options(PromoList::kMaxListBytes);
}

WebRequestOptions PromoServer::PictureOptions() {
    return Options(PromoList::kMaxPictureBytes);
}

}  // namespace br
