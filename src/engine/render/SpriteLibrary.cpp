/*
 * Collects the .pmap files below a folder into named sheets and resolves "sheet/frame" names to
 * frames. LoadFolder lists, sorts, reads and parses the files, and AddSheet takes ownership of
 * each result. Find splits a name and asks the sheet for the frame; Get builds on it and falls
 * back to the placeholder, so its callers have a sprite to draw even for a wrong name. Returned
 * sheets and sprites belong to the library.
 */
#include "engine/render/SpriteLibrary.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Palette.h"
#include "engine/render/PixelMap.h"

namespace Engine {
// The placeholder sheet stays outside the map, so Sheets does not list it. FromPicture packs
// exactly one frame, which is what lets Placeholder take the front frame unchecked.
SpriteLibrary::SpriteLibrary()
    : placeholderSheet(SpriteSheet::FromPicture("placeholder", "missing", PlaceholderPicture(8, 8))) {}

void SpriteLibrary::LoadFolder(const std::filesystem::path& folder, const Palette& palette) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error) && it->path().extension() == ".pmap") {
            files.push_back(it->path());
        }
    }
    // A listing error ends the walk, but the files found up to then are still loaded below.
    if (error) {
        Log::Error("[SpriteLibrary] " + folder.string() + ": cannot be listed");
    }
    // Sorted, so a run loads the same way everywhere.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        const std::optional<std::string> text = ReadContentFile(file, "SpriteLibrary");
        if (!text) {
            continue;
        }
        // "icons/cargo.pmap" under the folder becomes "icons/cargo"; generic_string keeps the
        // slashes forward on Windows too, where Find would otherwise not match.
        std::filesystem::path relative = file.lexically_relative(folder);
        relative.replace_extension();
        const std::string name = relative.generic_string();
        AddSheet(
            SpriteSheet::Parse(name, *text, "sprites/" + file.lexically_relative(folder).generic_string(), palette));
    }
}

const SpriteSheet& SpriteLibrary::AddSheet(std::unique_ptr<SpriteSheet> sheet) {
    const std::string name = sheet->Name();
    auto& slot = sheets[name];
    // A second sheet of the same name destroys the first, so sprite pointers into the old one must
    // not be kept across this call.
    slot = std::move(sheet);
    return *slot;
}

const SpriteSheet* SpriteLibrary::FindSheet(std::string_view name) const {
    const auto it = sheets.find(name);
    return it == sheets.end() ? nullptr : it->second.get();
}

std::vector<const SpriteSheet*> SpriteLibrary::Sheets() const {
    std::vector<const SpriteSheet*> all;
    for (const auto& [name, sheet] : sheets) {
        all.push_back(sheet.get());
    }
    return all;
}

const Sprite* SpriteLibrary::Find(std::string_view name) const {
    // The last slash splits the name, because sheet names can hold slashes: "icons/cargo/box" is
    // frame "box" of sheet "icons/cargo".
    const std::size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) {
        return nullptr;
    }
    const SpriteSheet* sheet = FindSheet(name.substr(0, slash));
    return sheet != nullptr ? sheet->Frame(name.substr(slash + 1)) : nullptr;
}

const Sprite& SpriteLibrary::Get(std::string_view name) const {
    if (const Sprite* sprite = Find(name)) {
        return *sprite;
    }
    if (reportedMissing.insert(std::string(name)).second) {
        Log::Error("[SpriteLibrary] No sprite '" + std::string(name) + "'; drawing the placeholder");
    }
    return Placeholder();
}

} // namespace Engine
