/*
 * Fills the two labels of a table row and lets a cloned row work with its own labels.
 */
#include "ui/StringPairEntry.h"

#include <memory>

#include "engine/render/Text.h"

namespace Kivvy {

void StringPairEntry::Set(std::string heading, std::string value) {
    if (Engine::Text* label = headingText.Get()) {
        label->SetText(std::move(heading));
    }
    if (Engine::Text* label = valueText.Get()) {
        label->SetText(std::move(value));
    }
}

std::unique_ptr<Engine::Node> StringPairEntry::CloneSelf() const {
    // std::make_unique cannot reach the protected copy constructor, hence the plain new.
    return std::unique_ptr<Engine::Node>(new StringPairEntry(*this));
}

void StringPairEntry::RemapClonedReferences(const Engine::CloneMap& map) {
    // The copied pointers still name the source row's labels until they are remapped.
    map.Remap(headingText);
    map.Remap(valueText);
}

} // namespace Kivvy
