#pragma once

#include <string>

#include "platform/CloudOutcome.h"
#include "platform/DocumentValue.h"

namespace Platform {

// A read document: whether it exists, its body, and whether this device still has writes to it that the server
// has not taken.
struct DocumentSnapshot {
    bool exists = false;
    DocumentValue data;
    bool hasPendingWrites = false;
};

enum class ReadSource {
    Default, // the server, or this device's copy while offline
    Server,  // the server only
};

// The backend's document database. Collections and ids are short names of letters, digits, '-' and '_'.
class DocumentStore {
public:
    virtual ~DocumentStore() = default;
    virtual CloudOperation<DocumentSnapshot> Get(const std::string& collection, const std::string& id,
                                                 ReadSource source) = 0;
    // Writes the whole document: fields that the value lacks are gone afterwards.
    virtual CloudOperation<Nothing> Set(const std::string& collection, const std::string& id,
                                        const DocumentValue& data) = 0;
    virtual CloudOperation<Nothing> Delete(const std::string& collection, const std::string& id) = 0;
};

// Whether a collection or document id has the form the store takes.
bool IsValidDocumentName(std::string_view name);

} // namespace Platform
