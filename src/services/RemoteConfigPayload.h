#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Event.h"
#include "engine/json/Json.h"
#include "services/RemoteConfig.h"

namespace Kivvy {

// The log lines of a payload, shared by every payload type.
class RemoteConfigPayloadLog {
protected:
    RemoteConfigPayloadLog(std::string key, std::string owner, std::string feature)
        : key(std::move(key)), owner(std::move(owner)), feature(std::move(feature)) {}

    static bool IsBlank(std::string_view text);
    void LogEmpty() const;
    void LogNoObject() const;
    void LogAccepted(std::string_view description) const;
    void LogRejected(std::string_view error) const;
    void LogMalformed(std::string_view failure) const;
    void LogNoLongerUsable() const;

    std::string key;     // the configuration key
    std::string owner;   // the tag of the log lines: the feature's class name
    std::string feature; // the feature's name in the log lines
};

// A typed, validated view of one remote-configuration key that holds a JSON object. Current is empty whenever
// the feature must be off: the key is blank, null, unreadable or rejected. T is a record of the json layer
// (it lists its Members), filled from a default-constructed T; accepted objects are never changed again.
template <class T> class RemoteConfigPayload : private RemoteConfigPayloadLog {
public:
    // False rejects the payload, with the reason in the error text. It may complete the payload (derived values).
    using Validator = std::function<bool(T& payload, std::string& error)>;
    // A one-line summary for the log.
    using Describer = std::function<std::string(const T& payload)>;

    RemoteConfigPayload(std::string key, std::string owner, std::string feature, Validator validate, Describer describe)
        : RemoteConfigPayloadLog(std::move(key), std::move(owner), std::move(feature)), validate(std::move(validate)),
          describe(std::move(describe)) {}

    // Follows every activation from now on (attached once), then reads the key at once.
    void Initialize() {
        if (!subscribed) {
            activationLink = RemoteConfig::OnActivated.Add([this] { Refresh(); });
            subscribed = true;
        }
        Refresh();
    }

    // Reads the key again; a bad new value switches the feature off rather than keeping the old one.
    void Refresh() {
        std::shared_ptr<const T> parsed = Parse(RemoteConfig::GetString(key));
        if (parsed == nullptr && current != nullptr) {
            LogNoLongerUsable();
        }
        current = std::move(parsed);
        Changed.Raise();
    }

    // The last accepted payload; none while the feature is off.
    const std::shared_ptr<const T>& Current() const { return current; }
    const std::string& Key() const { return key; }

    std::shared_ptr<const T> Parse(std::string_view json) const {
        if (IsBlank(json)) {
            LogEmpty();
            return nullptr;
        }
        try {
            auto document = Engine::Json::Document::Parse(json);
            if (!document) {
                LogMalformed(document.Error().message);
                return nullptr;
            }
            if (document->Root().IsNull()) {
                LogNoObject();
                return nullptr;
            }
            auto candidate = std::make_shared<T>();
            auto read = Engine::Json::Populate(*document, *candidate);
            if (!read) {
                LogMalformed(read.Error().message);
                return nullptr;
            }
            // A value of the wrong kind is a failure of the reading, as in a strict JSON reader.
            if (read->problems > 0) {
                LogMalformed(read->firstProblem);
                return nullptr;
            }
            std::string error;
            if (!validate || !validate(*candidate, error)) {
                LogRejected(error);
                return nullptr;
            }
            LogAccepted(describe ? describe(*candidate) : key);
            return candidate;
        } catch (const std::exception& failure) {
            LogMalformed(failure.what());
        } catch (...) {
            LogMalformed("unknown failure");
        }
        return nullptr;
    }

    // Raised after every refresh, whether or not the value changed.
    Engine::Event<> Changed;

private:
    Validator validate;
    Describer describe;
    bool subscribed = false;
    std::shared_ptr<const T> current;
    Engine::ScopedConnection activationLink; // detaches only when the payload goes
};

} // namespace Kivvy
