/*
 * Turns the status of a dependency check into fixed text; the returned literals live as long as
 * the program.
 */
#include "platform/CloudBackendService.h"

namespace Platform {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    case DependencyStatus::UnknownError:
        return "UnknownError";
    }
    // Reached only by a value outside the enumerators, which reads as UnknownError.
    return "UnknownError";
}

} // namespace Platform
