#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace Engine {

// One shown element of a text: a character, an icon of the text sprite sheet, or a line break.
struct RichElement {
    enum class Kind : std::uint8_t { Character, Sprite, LineBreak };
    Kind kind = Kind::Character;
    char32_t character = 0;
    int sprite = -1;
    Color color;          // when colored
    bool colored = false; // false: the text's own colour
    bool underline = false;
    int link = -1; // index into RichText::links
};

struct RichText {
    std::vector<RichElement> elements;
    std::vector<std::string> links; // link ids, in order of appearance

    // The characters alone, sprites left out, line breaks as "\n".
    std::string PlainText() const;
};

// Reads the rich-text tags of a text: <sprite=N>, <color=#RRGGBB> (also #RGB, #RRGGBBAA, a colour name, with or
// without double quotes), <#RRGGBB>, </color>, <u>, </u>, <link=ID>, </link>, <br>, <noparse>...</noparse>
// and line breaks. Tags of styles this renderer does not draw (bold, size...) are dropped; anything else in
// angle brackets is shown as it stands.
RichText ParseRichText(std::string_view text);

// Makes player-entered text show literally: every "<" is wrapped so no tag in it takes effect.
std::string EscapeRichText(std::string_view text);

} // namespace Engine
