#include "shell/BuildConfig.h"

namespace Kivvy {

// The build passes the project's version to this file alone, so it is set in one place.
std::string BuildConfig::version() {
    return KIVVY_VERSION;
}

} // namespace Kivvy
