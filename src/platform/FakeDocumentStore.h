#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/DocumentStore.h"
#include "platform/FakeCloudCalls.h"

namespace Platform {

// The tests' document database: the server's documents (a test writes another device's there directly) and
// this device's writes that the server has not taken yet, which reads of the default source see and server
// reads flag. A write is pending from its call until it completes; offline it stays pending (and fails) until
// Reconnect delivers it.
class FakeDocumentStore final : public DocumentStore {
public:
    using Key = std::pair<std::string, std::string>; // collection, id

    CloudOperation<DocumentSnapshot> Get(const std::string& collection, const std::string& id,
                                         ReadSource source) override;
    CloudOperation<Nothing> Set(const std::string& collection, const std::string& id,
                                const DocumentValue& data) override;
    CloudOperation<Nothing> Delete(const std::string& collection, const std::string& id) override;

    // Back online: the pending writes reach the server.
    void Reconnect();

    std::map<Key, DocumentValue> server;
    std::map<Key, std::optional<DocumentValue>> pending; // none: a pending delete
    bool offline = false;
    FakeCloudCalls script;

private:
    CloudOperation<Nothing> Write(const std::string& operation, const Key& key, std::optional<DocumentValue> data);
};

} // namespace Platform
