/*
 * Models one device in front of a server with two maps: a write enters pending when called and
 * moves to server when it completes. Reads choose between the maps by source. The offline flag is
 * tested at completion, so a held call can fail or succeed according to the connection at its
 * release.
 */
#include "platform/FakeDocumentStore.h"

namespace Platform {
namespace {

CloudError NetworkError() {
    return CloudError::Of(CloudError::UNAVAILABLE, "the client is offline");
}

bool ValidKey(const FakeDocumentStore::Key& key) {
    return IsValidDocumentName(key.first) && IsValidDocumentName(key.second);
}

CloudError InvalidName() {
    return CloudError::Of(CloudError::INVALID, "a collection or document name is not valid");
}

} // namespace

CloudOperation<DocumentSnapshot> FakeDocumentStore::Get(const std::string& collection, const std::string& id,
                                                        ReadSource source) {
    const Key key{collection, id};
    const char* from = source == ReadSource::Server ? "Server" : "Default";
    return script.Answer<DocumentSnapshot>(
        "Get", collection + "/" + id + " " + from, [this, key, source]() -> CloudOutcome<DocumentSnapshot> {
            if (!ValidKey(key)) {
                return InvalidName();
            }
            const auto local = pending.find(key);
            // A pending write answers a default read even offline; a pending delete reads as a
            // missing document with an empty value. With nothing pending, the default source needs
            // the server and fails offline.
            if (source == ReadSource::Default && local != pending.end()) {
                return DocumentSnapshot{local->second.has_value(), local->second.value_or(DocumentValue()), true};
            }
            if (offline) {
                return NetworkError();
            }
            const auto found = server.find(key);
            DocumentSnapshot snapshot;
            snapshot.exists = found != server.end();
            snapshot.data = snapshot.exists ? found->second : DocumentValue();
            snapshot.hasPendingWrites = local != pending.end();
            return snapshot;
        });
}

CloudOperation<Nothing> FakeDocumentStore::Write(const std::string& operation, const Key& key,
                                                 std::optional<DocumentValue> data) {
    // Must come before Answer, which may run the lambda at once: an entry added afterwards would
    // never be removed by it. Invalid names are kept out so that Reconnect cannot deliver them.
    if (ValidKey(key)) {
        pending[key] = data;
    }
    return script.Answer<Nothing>(
        operation, key.first + "/" + key.second, [this, key, data]() -> CloudOutcome<Nothing> {
            if (!ValidKey(key)) {
                return InvalidName();
            }
            if (offline) {
                return CloudError::Of(CloudError::UNAVAILABLE,
                                      "the client is offline; the write waits for the connection");
            }
            if (data) {
                server[key] = *data;
            } else {
                server.erase(key);
            }
            // A later write of the same document may still be on its way.
            if (const auto local = pending.find(key); local != pending.end() && local->second == data) {
                pending.erase(local);
            }
            return Nothing{};
        });
}

CloudOperation<Nothing> FakeDocumentStore::Set(const std::string& collection, const std::string& id,
                                               const DocumentValue& data) {
    return Write("Set", {collection, id}, data);
}

CloudOperation<Nothing> FakeDocumentStore::Delete(const std::string& collection, const std::string& id) {
    return Write("Delete", {collection, id}, std::nullopt);
}

void FakeDocumentStore::Reconnect() {
    offline = false;
    // Holds just the latest write of each document, so earlier ones are skipped. Calls still
    // waiting in the script are not completed here.
    for (const auto& [key, data] : pending) {
        if (data) {
            server[key] = *data;
        } else {
            server.erase(key);
        }
    }
    pending.clear();
}

} // namespace Platform
