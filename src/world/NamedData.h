#pragma once

#include <string>
#include <string_view>

namespace Kivvy {

// A catalogue entry: a display name and a stable id.
struct NamedData {
    // Catalogue order: by name, letters compared without case first and lower case first on a tie, the way
    // a dictionary lists them.
    static bool NameBefore(const NamedData& a, const NamedData& b);

    // Authoring aid: an id derived from a display name, "big red crate" gives BIGRDCRT with 8 and BGRC with 4.
    // Only letters are kept; words that follow a space start upper-case; lower-case vowels go from the end
    // first, then lower-case letters from the end, until it fits. Upper-case letters always stay.
    static std::string StringToUID(std::string_view s, int maxLength);

    std::string name;
    std::string uid;
};

// A catalogue entry with its pictures, by sprite name.
struct NamedSprite : NamedData {
    // The picture on the job's card: the small icon, or the picture when there is no icon.
    const std::string& CardSprite() const { return iconSprite.empty() ? sprite : iconSprite; }
    std::string ToString() const;

    std::string sprite;     // the job's picture
    std::string iconSprite; // smaller picture for the job card
};

} // namespace Kivvy
