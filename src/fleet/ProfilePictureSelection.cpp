/*
 * Builds the picture chooser and keeps three things in step: the tiles, the chosen name in the
 * save and the picture shown elsewhere. The constructor lays out the window and an empty grid,
 * Init shows the current picture, and Load matches the tiles to the earned pictures. A tile that
 * turns on raises its event, which leads to SelectProfilePicture, and that stores the name and
 * passes the sprite to ShowPicture.
 */
#include "fleet/ProfilePictureSelection.h"

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/scene/GridLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "fleet/PlayerProfile.h"
#include "fleet/ProfilePicture.h"
#include "fleet/ProfilePictureSelector.h"
#include "shell/Game.h"
#include "ui/PopupArt.h"
#include "ui/TopPanel.h"
#include "ui/WidgetArt.h"

namespace Kivvy {
namespace {

constexpr float WIDTH = 168;
constexpr float HEIGHT = 104;

} // namespace

ProfilePictureSelection::ProfilePictureSelection(std::string name, const Engine::Assets* assets)
    : Screen(std::move(name)), assets(assets) {
    Rect().Stretch();
    // This copy shares ownership of the pictures, which the raw pointers in
    // unlockedProfilePictures rely on.
    profilePictures = ProfilePictureCatalog::Shared().pictures;
    toggleGroup = &AddChild<Engine::ToggleGroup>("ToggleGroup");
    Engine::Node* parent = this;
    // Without assets there is no window and no close button, and the scroll view hangs directly on
    // the popup.
    if (assets != nullptr) {
        parent = &AddPopupWindow(*this, WIDTH, HEIGHT, "PROFILE PICTURE", *assets);
    }
    Engine::ScrollView& view = AddVerticalScroll(*parent, "PictureScroll");
    view.Rect().Stretch(8, 26, 8, 19);
    auto& grid = view.Content().SetLayoutGroup<Engine::GridLayout>();
    grid.cellSize = {ProfilePictureSelector::SIZE, ProfilePictureSelector::SIZE};
    grid.spacing = {SPACING, SPACING};
    grid.constraint = Engine::GridLayout::Constraint::Flexible;
    grid.childAlignment = Engine::Alignment::UpperCenter;
    profilePicturesContainer = &view.Content();
    if (assets != nullptr) {
        Engine::Button& close = AddPushButton(*parent, "Close", "gray", "CLOSE", *assets);
        close.Rect().Place({0.5f, 0}, {0, 7}, {60, 15});
        (void)close.onClick.Add([target = Engine::Weak<ProfilePictureSelection>(this)] {
            if (ProfilePictureSelection* shown = target.Get()) {
                shown->Close();
            }
        });
    }
}

ProfilePictureSelection::~ProfilePictureSelection() = default;

const Engine::Sprite* ProfilePictureSelection::SpriteOf(const ProfilePicture& picture) const {
    return assets != nullptr ? assets->Sprites().Find(picture.SpriteName()) : nullptr;
}

const ProfilePicture* ProfilePictureSelection::ShownPicture() const {
    const Game* controller = game.Get();
    const std::string chosen = controller != nullptr ? controller->saveData.selectedProfilePicture.value_or("") : "";
    for (const auto& picture : profilePictures) {
        if (picture != nullptr && picture->name == chosen) {
            return picture.get();
        }
    }
    return profilePictures.empty() ? nullptr : profilePictures.front().get();
}

// The fallback to the list's first picture is only shown here; the save is written in
// SelectProfilePicture alone.
void ProfilePictureSelection::Init(Game& owner) {
    Screen::Init(owner);
    const ProfilePicture* shown = ShownPicture();
    ShowPicture(shown != nullptr ? SpriteOf(*shown) : nullptr);
}

// A null sprite leaves the pictures already on show as they are. The top bar and the profile popup
// are each updated only if present.
void ProfilePictureSelection::ShowPicture(const Engine::Sprite* sprite) {
    Game* controller = game.Get();
    if (controller == nullptr || sprite == nullptr) {
        return;
    }
    if (Kivvy::TopPanel* bar = controller->topPanel.Get()) {
        bar->SetProfilePicture(sprite);
    }
    if (PlayerProfile* profile = controller->GetScreen<PlayerProfile>()) {
        profile->SetProfilePicture(sprite);
    }
}

// The tile's name takes the count before it is added, so the first is "Picture0". The link is kept
// in tileLinks and the pointer in profilePictureSelectors, whose index Load pairs with that of the
// earned pictures.
ProfilePictureSelector& ProfilePictureSelection::AddTile() {
    auto& tile = profilePicturesContainer->AddChild<ProfilePictureSelector>(
        "Picture" + std::to_string(profilePictureSelectors.size()), assets);
    tile.JoinGroup(*toggleGroup);
    tileLinks.emplace_back(
        tile.onProfilePictureSelection.Add([this](ProfilePictureSelector& chosen) { SelectProfilePicture(chosen); }));
    profilePictureSelectors.push_back(&tile);
    return tile;
}

void ProfilePictureSelection::Load() {
    Screen::Load();
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    // Rebuilt by walking the full list, so the tiles follow display order and not the order in
    // which pictures were earned.
    unlockedProfilePictures.clear();
    for (const auto& picture : profilePictures) {
        if (picture != nullptr && controller->saveData.unlockedProfilePictures.Contains(picture->name)) {
            unlockedProfilePictures.push_back(picture.get());
        }
    }
    // Tiles are added but not removed, and a later load uses them again. With 3 tiles and 2 earned
    // pictures, the third is only made inactive below.
    while (profilePictureSelectors.size() < unlockedProfilePictures.size()) {
        (void)AddTile();
    }
    // A copy is taken because turning a tile on can write selectedProfilePicture while the loop is
    // still comparing names.
    const std::string chosen = controller->saveData.selectedProfilePicture.value_or("");
    bool matched = false;
    for (std::size_t i = 0; i < profilePictureSelectors.size(); ++i) {
        ProfilePictureSelector& tile = *profilePictureSelectors[i];
        const bool used = i < unlockedProfilePictures.size();
        tile.SetActive(used);
        if (!used) {
            continue;
        }
        const ProfilePicture& picture = *unlockedProfilePictures[i];
        // The tile needs its sprite and name before it is turned on, since the change event makes
        // SelectProfilePicture read both from it.
        tile.Load(SpriteOf(picture), picture.name);
        if (picture.name == chosen) {
            tile.SetToggle(true);
            matched = true;
        }
    }
    // With nothing earned there is no first tile: nothing is selected and nothing stored.
    if (!matched && !unlockedProfilePictures.empty()) {
        ProfilePictureSelector& first = *profilePictureSelectors.front();
        if (first.IsOn()) {
            SelectProfilePicture(first); // already on from an earlier load: no change to raise
        } else {
            // The change raised here runs SelectProfilePicture, so the fallback choice is also
            // stored in the save.
            first.SetToggle(true);
        }
    }
}

void ProfilePictureSelection::SelectProfilePicture(ProfilePictureSelector& tile) {
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    controller->saveData.selectedProfilePicture = tile.PictureName();
    ShowPicture(tile.ProfilePictureSprite());
}

void ProfilePictureSelection::Close() {
    OnBackButtonClick();
}

} // namespace Kivvy
