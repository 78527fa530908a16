#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Assets;
class Image;
class Toggle;
class ToggleGroup;
struct Sprite;
} // namespace Engine

namespace Kivvy {

// One tile of the picture chooser: an earned picture on a toggle of the chooser's exclusive group, on the
// selected background with a tick while on.
class ProfilePictureSelector final : public Engine::Node {
public:
    static constexpr float SIZE = 22;

    // Without assets the tile has its parts and no pictures.
    ProfilePictureSelector(std::string name, const Engine::Assets* assets);

    // Keeps the picture, shows it and the look of the toggle.
    void Load(const Engine::Sprite* sprite, std::string pictureName);
    void SetView(bool on);
    void SetToggle(bool on);
    // The toggle's change: turned on, the tile tells the chooser.
    void SelectProfilePicture(bool on);
    void JoinGroup(Engine::ToggleGroup& group);
    bool IsOn() const;

    const Engine::Sprite* ProfilePictureSprite() const { return sprite; }
    const std::string& PictureName() const { return pictureName; }

    Engine::Event<ProfilePictureSelector&> onProfilePictureSelection;

    Engine::Weak<Engine::Toggle> toggle;
    const Engine::Sprite* selectedBackground = nullptr; // the assets outlive the scene
    const Engine::Sprite* unselectedBackground = nullptr;
    Engine::Weak<Engine::Image> background;
    Engine::Weak<Engine::Node> tickIcon;
    Engine::Weak<Engine::Image> profilePicture;

private:
    const Engine::Sprite* sprite = nullptr;
    std::string pictureName;
    Engine::ScopedConnection toggleLink;
};

} // namespace Kivvy
