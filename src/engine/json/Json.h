#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/json/JsonDocument.h"
#include "engine/json/JsonReader.h"
#include "engine/json/JsonText.h"
#include "engine/json/JsonTraits.h"
#include "engine/json/JsonWriter.h"

namespace Engine::Json {

// The save form of a record (see Writer). Takes a non-const reference because records may refresh their saved
// members just before they are written (OnSerializing).
template <class T> std::string Write(T& record) {
    std::string out;
    out.reserve(4096);
    Writer writer(out);
    writer.Write(record);
    return out;
}

// Fills an existing record from a parsed document (see Reader). Fails when the document is not an object or
// breaks a rule that ends the read, and the record may then be partly filled; values that did not fit are
// counted in the report and leave their members as they were.
template <class T> [[nodiscard]] Result<ReadReport> Populate(const Document& document, T& record) {
    const Document::View root = document.Root();
    if (!root.IsObject()) {
        return Error{"the document is not a JSON object"};
    }
    Reader reader;
    if (!reader.Read(record, root)) {
        return Error{"the document does not fit the record"};
    }
    if (!reader.Failure().empty()) {
        return Error{reader.Failure()};
    }
    return reader.Report();
}

template <class T> [[nodiscard]] Result<ReadReport> Populate(const Value& json, T& record) {
    return Populate(Document::FromValue(json), record);
}

// Parses and fills; a text that does not parse leaves the record untouched.
template <class T> [[nodiscard]] Result<ReadReport> PopulateFromText(std::string_view text, T& record) {
    auto document = Document::Parse(text);
    if (!document) {
        return document.Error();
    }
    return Populate(*document, record);
}

} // namespace Engine::Json
