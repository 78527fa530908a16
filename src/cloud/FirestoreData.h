#pragma once

namespace Kivvy {

// A cloud record: the document's form of one game record, with the two conversions between them.
template <class T> class FirestoreData {
public:
    virtual ~FirestoreData() = default;
    // Game record -> cloud record, before an upload.
    virtual void InitializeData(T& source) = 0;
    // Cloud record -> game record, when a cloud copy is adopted.
    virtual void PopulateData(T& target) = 0;
};

} // namespace Kivvy
