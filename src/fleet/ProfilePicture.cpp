/*
 * Turns the JSON list of profile pictures into a catalogue and records earned pictures by name in
 * the save. Parse gives either a whole catalogue or an error, never a partly filled list; Shared
 * keeps one catalogue for the process, read as a list or by index through At.
 */
#include "fleet/ProfilePicture.h"

#include <set>

#include "shell/Game.h"
#include "world/ContentReading.h"

namespace Kivvy {

bool ProfilePicture::GrantReward(Game& game, Analytics::Source source, std::string_view sourceId) {
    (void)source;
    (void)sourceId;
    (void)game.saveData.unlockedProfilePictures.Add(name);
    return true;
}

Engine::Result<std::unique_ptr<ProfilePictureCatalog>> ProfilePictureCatalog::Parse(std::string_view text) {
    auto root = Content::ParseText(FILE, text);
    if (!root) {
        return root.Error();
    }
    auto catalogue = std::make_unique<ProfilePictureCatalog>();
    std::optional<Engine::Error> error;
    Content::EntryReader top(FILE, "top level", *root, error);
    top.AllowOnly({"pictures"});
    const Content::Json* list = top.Array("pictures", true);
    std::set<std::string> names;
    // A null list skips the loop, and the first bad entry ends it. With "a", "b", "a" the third
    // insert into the set fails, so the error names pictures[2].
    for (std::size_t i = 0; list != nullptr && i < list->size() && !error; ++i) {
        const Content::Json& entry = (*list)[i];
        const std::string where = "pictures[" + std::to_string(i) + "]";
        if (!entry.is_string() || entry.get<std::string>().empty()) {
            error = Engine::Error{std::string(FILE) + ": " + where + ": must be a picture name"};
        } else if (!names.insert(entry.get<std::string>()).second) {
            error = Engine::Error{std::string(FILE) + ": " + where + ": the name is used twice"};
        } else {
            catalogue->pictures.push_back(std::make_shared<ProfilePicture>(entry.get<std::string>()));
        }
    }
    if (error) {
        return *error;
    }
    return catalogue;
}

const ProfilePictureCatalog& ProfilePictureCatalog::Shared() {
    // The local static is built on the first call and then kept, so the returned reference stays
    // valid between calls.
    static const std::unique_ptr<ProfilePictureCatalog> shared =
        Content::LoadCatalogue<ProfilePictureCatalog>(FILE, "ProfilePictureCatalog");
    return *shared;
}

std::shared_ptr<ProfilePicture> ProfilePictureCatalog::At(std::size_t index) const {
    return index < pictures.size() ? pictures[index] : nullptr;
}

} // namespace Kivvy
