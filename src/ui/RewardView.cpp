/*
 * Fills one reward row through weak references to its parts and, when a template is cloned, points
 * the copy at its own parts.
 */
#include "ui/RewardView.h"

#include <memory>

#include "engine/render/Image.h"
#include "engine/render/Text.h"

namespace Kivvy {

void RewardView::SetDescription(std::string text) {
    if (Engine::Text* label = descriptionLabel.Get()) {
        label->SetText(std::move(text));
    }
}

void RewardView::SetIcon(const Engine::Sprite* sprite) {
    if (Engine::Image* image = icon.Get()) {
        image->SetSprite(sprite);
        // Resizes to the sprite just set, so it has to follow SetSprite.
        image->SetNativeSize();
    }
}

void RewardView::SetName(std::string text) {
    if (Engine::Text* label = nameLabel.Get()) {
        label->SetText(std::move(text));
    }
}

void RewardView::SetTrucksNames(const std::string& text) {
    if (text.empty()) {
        return;
    }
    if (Engine::Text* label = trucksLabel.Get()) {
        label->SetText(text);
    }
}

void RewardView::SetBackgroundSprite(const Engine::Sprite* sprite) {
    if (Engine::Image* image = backgroundImage.Get()) {
        image->SetSprite(sprite);
    }
}

std::unique_ptr<Engine::Node> RewardView::CloneSelf() const {
    // Calls new directly because the copy constructor is protected, out of std::make_unique's
    // reach.
    return std::unique_ptr<Engine::Node>(new RewardView(*this));
}

void RewardView::RemapClonedReferences(const Engine::CloneMap& map) {
    // The copied references still name the template's parts; without the remap, filling a clone
    // would change the template.
    map.Remap(descriptionLabel);
    map.Remap(nameLabel);
    map.Remap(trucksLabel);
    map.Remap(icon);
    map.Remap(backgroundImage);
}

} // namespace Kivvy
