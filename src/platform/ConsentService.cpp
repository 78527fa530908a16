/*
 * Names a consent status as a view of a literal that never expires.
 */
#include "platform/ConsentService.h"

namespace Platform {

std::string_view ConsentStatusName(ConsentStatus status) {
    switch (status) {
    case ConsentStatus::Unknown:
        return "Unknown";
    case ConsentStatus::NotRequired:
        return "NotRequired";
    case ConsentStatus::Required:
        return "Required";
    case ConsentStatus::Obtained:
        return "Obtained";
    }
    // A number cast to the enum, such as 7, ends here.
    return "Unknown";
}

} // namespace Platform
