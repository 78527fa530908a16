#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/AsyncOperation.h"

namespace Platform {

// Why a cloud call failed, as the backend reports it: the kind of failure (what the game names in its failure
// reports), the backend's error number when it has one, and the error that caused this one.
struct CloudError {
    // Kinds of failure. Only the two backend kinds carry an error number.
    static constexpr const char* BACKEND = "BackendException";
    static constexpr const char* ACCOUNT_LINK = "AccountLinkException";
    static constexpr const char* NETWORK = "NetworkException";
    static constexpr const char* TIMEOUT = "TimeoutException";
    static constexpr const char* PERMISSION = "PermissionDeniedException";
    static constexpr const char* INVALID = "InvalidArgumentException";
    static constexpr const char* CANCELLED = "CancelledException";
    static constexpr const char* UNAVAILABLE = "UnavailableException";

    std::string kind = BACKEND;
    std::optional<int> code;
    std::string message;
    std::shared_ptr<const CloudError> inner;

    static CloudError Backend(int code, std::string message) { return {BACKEND, code, std::move(message), nullptr}; }
    static CloudError Of(std::string kind, std::string message) {
        return {std::move(kind), std::nullopt, std::move(message), nullptr};
    }
};

// The backend's authentication error numbers the game tests.
namespace AuthErrorCodes {
constexpr int INVALID_CREDENTIAL = 4;
constexpr int ACCOUNT_EXISTS_WITH_DIFFERENT_CREDENTIALS = 6;
constexpr int CREDENTIAL_ALREADY_IN_USE = 10;
constexpr int USER_NOT_FOUND = 14;
constexpr int NETWORK_REQUEST_FAILED = 19;
constexpr int NO_SIGNED_IN_USER = 20;
// The name of an error number, for log lines.
const char* Name(int code);
} // namespace AuthErrorCodes

using Nothing = std::monostate;

// A cloud call's value, or the backend's error.
template <class T> class CloudOutcome {
public:
    CloudOutcome(T value) : state(std::in_place_index<0>, std::move(value)) {}
    CloudOutcome(CloudError error) : state(std::in_place_index<1>, std::move(error)) {}

    bool Succeeded() const { return state.index() == 0; }
    explicit operator bool() const { return Succeeded(); }
    // Only on success.
    const T& Value() const { return std::get<0>(state); }
    // Only on failure.
    const CloudError& Error() const { return std::get<1>(state); }

private:
    std::variant<T, CloudError> state;
};

// Cloud calls complete on the main thread with their outcome; the operation itself never fails.
template <class T> using CloudOperation = AsyncOperation<CloudOutcome<T>>;
template <class T> using CloudCompletion = AsyncCompletion<CloudOutcome<T>>;

template <class T> CloudOperation<T> CompletedCloudOperation(CloudOutcome<T> outcome) {
    return CloudOperation<T>::Completed(std::move(outcome));
}

// The outcome of a completed cloud call; a timeout error while it has not completed.
template <class T> CloudOutcome<T> OutcomeOf(const CloudOperation<T>& operation) {
    if (!operation.IsCompleted()) {
        return CloudError::Of(CloudError::TIMEOUT, "the call did not answer in time");
    }
    return *operation.Outcome();
}

} // namespace Platform
