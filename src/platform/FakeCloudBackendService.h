#pragma once

#include "platform/CloudBackendService.h"
#include "platform/FakeCloudCalls.h"

namespace Platform {

// The tests' backend start: answers the dependency check with the status the test sets.
class FakeCloudBackendService final : public CloudBackendService {
public:
    CloudOperation<DependencyStatus> CheckAndFixDependencies() override {
        return script.Answer<DependencyStatus>("CheckAndFixDependencies", "", [this] { return status; });
    }
    std::string DatabaseUrl() const override { return "local://fake"; }

    DependencyStatus status = DependencyStatus::Available;
    FakeCloudCalls script;
};

} // namespace Platform
