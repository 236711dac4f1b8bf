#pragma once
// Where the promotion list and its pictures come from, and how they are fetched. Two environment
// settings serve tests and anyone running their own promotion server:
//   BACKROADS_PROMO_HOST  replaces the settings asset's PromotionHost (an https address, e.g.
//                         "https://127.0.0.1:8443/"); anything else is ignored with a warning.
//   BACKROADS_PROMO_CA    a CA bundle (PEM) that verifies that host instead of the system's.
// Certificate and host-name checks stay on in every case.
#include "platform/net/WebRequest.h"

namespace br {

class PromoServer {
public:
    // Puts BACKROADS_PROMO_HOST into the settings asset (in memory only) when it is set and valid;
    // a warning for either setting when it is set but unusable.
    static void ApplySettings();
    static WebRequestOptions ListOptions();
    static WebRequestOptions PictureOptions();
};

}  // namespace br
