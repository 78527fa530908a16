#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "ui/Screen.h"

namespace Engine {
class Assets;
class Node;
class ToggleGroup;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class ProfilePicture;
class ProfilePictureSelector;

// The picture chooser popup: a tile per earned picture, in the game's display order, one of them on. Choosing one
// stores its name and shows it in the top bar and the profile popup.
class ProfilePictureSelection final : public Screen {
public:
    static constexpr float SPACING = 4;

    // Without assets the tiles have their parts and no pictures.
    ProfilePictureSelection(std::string name, const Engine::Assets* assets);
    ~ProfilePictureSelection() override;

    bool ActAsPopup() const override { return true; }
    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    // Shows the chosen picture (or the first of the list) in the top bar and the profile popup.
    void Init(Game& game) override;
    void Load() override;
    void SelectProfilePicture(ProfilePictureSelector& tile);
    void Close();

    // The picture of the list whose name is chosen, else the list's first; none for an empty list.
    const ProfilePicture* ShownPicture() const;
    const Engine::Sprite* SpriteOf(const ProfilePicture& picture) const;

    std::vector<std::shared_ptr<ProfilePicture>> profilePictures; // every picture, in display order
    // The earned ones, in display order, as the last load found them.
    const std::vector<const ProfilePicture*>& UnlockedProfilePictures() const { return unlockedProfilePictures; }
    const std::vector<ProfilePictureSelector*>& ProfilePictureSelectors() const { return profilePictureSelectors; }

private:
    ProfilePictureSelector& AddTile();
    void ShowPicture(const Engine::Sprite* sprite);

    const Engine::Assets* assets = nullptr;
    Engine::ToggleGroup* toggleGroup = nullptr;
    Engine::Node* profilePicturesContainer = nullptr;
    std::vector<ProfilePictureSelector*> profilePictureSelectors;
    std::vector<const ProfilePicture*> unlockedProfilePictures;
    std::vector<Engine::ScopedConnection> tileLinks;
};

} // namespace Kivvy
