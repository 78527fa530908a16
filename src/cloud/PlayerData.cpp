/*
 * Converts the body of a cloud save to and from a document value through the shared mapping.
 * Anything but a map is turned away first, with an error naming its type.
 */
#include "cloud/PlayerData.h"

#include "cloud/DocumentMapping.h"

namespace Kivvy {

Engine::Result<PlayerData> PlayerData::FromDocument(const Platform::DocumentValue& value) {
    if (value.AsMap() == nullptr) {
        return Engine::Error{std::string("the document is ") + Platform::DocumentValue::TypeName(value.GetType()) +
                             ", not a map"};
    }
    return CloudDocument::ReadWhole<PlayerData>(value);
}

Platform::DocumentValue PlayerData::ToDocument() const {
    return CloudDocument::Writer::Write(*this);
}

} // namespace Kivvy
