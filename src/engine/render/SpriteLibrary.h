#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/SpriteSheet.h"

namespace Engine {

class Palette;

// Every sprite sheet of the game, loaded once at start. Sprites are named "sheet/frame", the sheet being the
// file's path under the sprites folder without ".pmap" ("ui", "icons/cargo").
class SpriteLibrary {
public:
    SpriteLibrary();
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    void LoadFolder(const std::filesystem::path& folder, const Palette& palette);
    const SpriteSheet& AddSheet(std::unique_ptr<SpriteSheet> sheet);

    const SpriteSheet* FindSheet(std::string_view name) const;
    // Every sheet, by name.
    std::vector<const SpriteSheet*> Sheets() const;
    const Sprite* Find(std::string_view name) const;
    // A missing sprite is the placeholder, with one log line per name.
    const Sprite& Get(std::string_view name) const;
    const Sprite& Placeholder() const { return placeholderSheet->Frames().front(); }

private:
    std::map<std::string, std::unique_ptr<SpriteSheet>, std::less<>> sheets;
    std::unique_ptr<SpriteSheet> placeholderSheet;
    mutable std::set<std::string, std::less<>> reportedMissing;
};

} // namespace Engine
