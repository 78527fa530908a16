#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "ui/Screen.h"

namespace Engine {
class Assets;
class Image;
class InputField;
class Text;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class ProgressBar;

// The player's profile popup, opened from the top bar's profile: the level and its experience bar, the name
// field (typed in lower case, trimmed when submitted) and the doors to the picture chooser and the community links.
class PlayerProfile final : public Screen {
public:
    // Without assets the popup has its parts and no pictures.
    PlayerProfile(std::string name, const Engine::Assets* assets);
    ~PlayerProfile() override;

    bool ActAsPopup() const override { return true; }
    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    void Load() override;

    void ChangeName();
    // The field's change: shown in lower case, without raising the change again.
    void SanitizeInput(const std::string& text);
    // The field's submit: trimmed; an empty name is ignored, any other is saved and shown in the top bar.
    void OnNameInputSubmit(const std::string& text);
    void OpenProfilePictureSelection();
    void OpenSocials();
    void Close();
    void SetProfilePicture(const Engine::Sprite* sprite);

    Engine::Weak<ProgressBar> progressBar;
    Engine::Weak<Engine::Text> progressLabel;
    Engine::Weak<Engine::Text> currentLevelLabel;
    Engine::Weak<Engine::Text> nextLevelLabel;
    Engine::Weak<Engine::Text> header;
    Engine::Weak<Engine::Image> profilePicture;
    Engine::Weak<Engine::InputField> nameInputField;

private:
    Engine::ScopedConnection changeLink;
    Engine::ScopedConnection submitLink;
};

} // namespace Kivvy
