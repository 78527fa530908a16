/*
 * Draws one picture tile and turns its toggle's changes into a selection event. The constructor
 * builds the toggle with the picture and tick as its children, and Load then fills in a picture,
 * as often as the tile is reused. A change of the toggle passes through SelectProfilePicture,
 * which redraws the tile and, when it went on, raises onProfilePictureSelection.
 */
#include "fleet/ProfilePictureSelector.h"

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/ui/Toggle.h"

namespace Kivvy {

ProfilePictureSelector::ProfilePictureSelector(std::string name, const Engine::Assets* assets) : Node(std::move(name)) {
    Rect().Place({0.5f, 0.5f}, {}, {SIZE, SIZE});
    if (assets != nullptr) {
        selectedBackground = assets->Sprites().Find("ui/truck_screens/tile_selected");
        unselectedBackground = assets->Sprites().Find("ui/truck_screens/tile");
    }
    auto& face = AddChild<Engine::Toggle>("Toggle", unselectedBackground, selectedBackground);
    face.SetType(Engine::ImageType::Sliced);
    face.Rect().Stretch();
    // The toggle is itself the background image, so this handle and the next point to the same
    // node.
    toggle = Engine::Weak<Engine::Toggle>(&face);
    background = Engine::Weak<Engine::Image>(&face);
    toggleLink = face.onValueChanged.Add([this](bool on) { SelectProfilePicture(on); });

    auto& picture = face.AddChild<Engine::Image>("ProfilePicture");
    picture.Rect().Place({0.5f, 0.5f}, {}, {12, 12});
    // The picture lies over the toggle and must not take the pointer's hits in its place.
    picture.SetRaycastTarget(false);
    profilePicture = Engine::Weak<Engine::Image>(&picture);

    const Engine::Sprite* check = assets != nullptr ? assets->Sprites().Find("ui/tasks/check") : nullptr;
    auto& tick = face.AddChild<Engine::Image>("Tick", check);
    tick.Rect().Place({1, 0}, {1, -1}, check != nullptr ? check->Size() : Engine::Vector2{7, 7});
    tick.Rect().pivot = {1, 0};
    tick.SetRaycastTarget(false);
    tickIcon = Engine::Weak<Engine::Node>(&tick);
    SetView(false);
}

void ProfilePictureSelector::Load(const Engine::Sprite* shown, std::string name) {
    sprite = shown;
    pictureName = std::move(name);
    if (Engine::Image* picture = profilePicture.Get()) {
        picture->SetSprite(shown);
        if (shown != nullptr) {
            picture->SetNativeSize();
        }
    }
    // A reused tile keeps its toggle state from the earlier load, so the look is taken from that
    // state and not reset to off.
    SetView(IsOn());
}

bool ProfilePictureSelector::IsOn() const {
    const Engine::Toggle* face = toggle.Get();
    return face != nullptr && face->IsOn();
}

void ProfilePictureSelector::SetView(bool on) {
    if (Engine::Image* back = background.Get()) {
        back->SetSprite(on ? selectedBackground : unselectedBackground);
    }
    if (Engine::Node* tick = tickIcon.Get()) {
        tick->SetActive(on);
    }
}

void ProfilePictureSelector::SetToggle(bool on) {
    if (Engine::Toggle* face = toggle.Get()) {
        face->SetIsOn(on);
    }
}

// Turning off only redraws. When the choice moves from one tile to another, just the newly chosen
// one raises the event.
void ProfilePictureSelector::SelectProfilePicture(bool on) {
    SetView(on);
    if (on) {
        onProfilePictureSelection.Raise(*this);
    }
}

void ProfilePictureSelector::JoinGroup(Engine::ToggleGroup& group) {
    if (Engine::Toggle* face = toggle.Get()) {
        face->SetGroup(&group);
    }
}

} // namespace Kivvy
