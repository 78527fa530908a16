#pragma once

#include <string>

#include "platform/CloudOutcome.h"

namespace Platform {

// What the backend client found when it checked what it needs on this device.
enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableUpdating, UnknownError };

const char* DependencyStatusName(DependencyStatus status);

// The start of the cloud backend client.
class CloudBackendService {
public:
    virtual ~CloudBackendService() = default;
    // Checks and, where it can, fixes the device's dependencies of the client.
    virtual CloudOperation<DependencyStatus> CheckAndFixDependencies() = 0;
    // The database address of the default app's options, for the start's log line.
    virtual std::string DatabaseUrl() const = 0;
};

} // namespace Platform
