/*
 * Turns marked-up text into a flat list of elements, each carrying its own colour, underline and
 * link, so a reader of the list needs no knowledge of tags. The parser walks the text once and
 * keeps the open styles in two stacks and a counter; a new element copies the innermost ones, so a
 * tag affects only what follows it. A bracketed part that is no accepted tag goes back to the main
 * loop, which shows it as characters. Escaping relies on the parser's own noparse handling.
 */
#include "engine/render/RichText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "engine/render/Utf8.h"

namespace Engine {
namespace {

constexpr std::string_view NOPARSE_CLOSE = "</noparse>";

// Style tags of the text engine that a one-size pixel font does not draw; they are accepted and dropped.
constexpr std::array<std::string_view, 28> DROPPED_TAGS = {
    "b",     "i",      "s",         "size",      "nobr",      "align",   "alpha",    "mark",        "sup",   "sub",
    "font",  "style",  "indent",    "margin",    "cspace",    "mspace",  "voffset",  "line-height", "width", "pos",
    "space", "rotate", "lowercase", "uppercase", "smallcaps", "allcaps", "gradient", "material",
};

// The colour names of rich-text colour tags.
struct TagColor {
    std::string_view name;
    std::uint32_t argb;
};
constexpr std::array<TagColor, 8> TAG_COLORS = {
    TagColor{"black", 0xFF000000},  TagColor{"blue", 0xFF0000FF},   TagColor{"green", 0xFF00FF00},
    TagColor{"orange", 0xFFFF8000}, TagColor{"purple", 0xFFA020F0}, TagColor{"red", 0xFFFF0000},
    TagColor{"white", 0xFFFFFFFF},  TagColor{"yellow", 0xFFFFFF00},
};

// Changes only A to Z, byte by byte, so UTF-8 sequences stay whole and positions in the result
// match those in the input, which the noparse search depends on.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return lower;
}

std::string_view Unquote(std::string_view value) {
    // Both ends must carry the same quote mark; a lone quote is returned unchanged.
    if (value.size() >= 2 &&
        ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\''))) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::optional<Color> TagColorValue(std::string_view value) {
    value = Unquote(value);
    if (!value.empty() && value.front() == '#') {
        // Other digit counts are turned down before parsing, so a tag with "#12345" shows as text.
        const std::size_t digits = value.size() - 1;
        if (digits != 3 && digits != 4 && digits != 6 && digits != 8) {
            return std::nullopt;
        }
        return Color::ParseHtml(value);
    }
    const std::string lower = Lower(value);
    for (const TagColor& named : TAG_COLORS) {
        if (named.name == lower) {
            return Color::FromArgb(named.argb);
        }
    }
    return std::nullopt;
}

// Takes a non-negative number, quoted or not; trailing characters, empty text or overflow give
// nothing.
std::optional<int> WholeNumber(std::string_view text) {
    text = Unquote(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// Good for one run, since Run moves the result out. The text is only a view and must outlive the
// parser.
class Parser {
public:
    explicit Parser(std::string_view text) : text(text) {}

    RichText Run() {
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                const std::size_t close = text.find('>', i + 1);
                // When there is no '>' or Tag refuses the body, i still stands on the '<'. The
                // code below then shows that one character, and parsing goes on right after it,
                // where a real tag may begin.
                if (close != std::string_view::npos && Tag(text.substr(i + 1, close - i - 1), close, i)) {
                    continue;
                }
            }
            const char32_t character = NextCodePoint(text, i);
            if (character == U'\n') {
                RichElement element = Styled();
                element.kind = RichElement::Kind::LineBreak;
                result.elements.push_back(element);
            } else if (character != U'\r') {
                Character(character);
            }
        }
        return std::move(result);
    }

private:
    RichElement Styled() const {
        RichElement element;
        // Colours and links nest: closing an inner one brings back the outer one.
        if (!colors.empty()) {
            element.color = colors.back();
            element.colored = true;
        }
        element.underline = underline > 0;
        element.link = links.empty() ? -1 : links.back();
        return element;
    }

    void Character(char32_t character) {
        RichElement element = Styled();
        element.character = character;
        result.elements.push_back(element);
    }

    // Applies the tag between '<' and '>' and moves past it; false leaves it to be shown as text.
    bool Tag(std::string_view body, std::size_t close, std::size_t& i) {
        const std::string lower = Lower(body);
        if (lower == "noparse") {
            // For "<noparse><u></noparse>x", close is 8, end is 3 and stop is 12, so "<u>" is
            // shown as text and i lands on the 'x' at 22. Without a closing tag the rest of the
            // text is literal.
            const std::size_t end = Lower(text.substr(close + 1)).find(NOPARSE_CLOSE);
            const std::size_t stop = end == std::string::npos ? text.size() : close + 1 + end;
            for (std::size_t at = close + 1; at < stop;) {
                Character(NextCodePoint(text, at));
            }
            i = end == std::string::npos ? text.size() : stop + NOPARSE_CLOSE.size();
            return true;
        }
        if (!Apply(body, lower)) {
            return false;
        }
        i = close + 1;
        return true;
    }

    bool Apply(std::string_view body, const std::string& lower) {
        if (lower == "u") {
            ++underline;
            return true;
        }
        if (lower == "/u") {
            // A stray closing tag must not take the count below zero, or the next opening one
            // would have no effect.
            underline = std::max(0, underline - 1);
            return true;
        }
        if (lower == "/color") {
            if (!colors.empty()) {
                colors.pop_back();
            }
            return true;
        }
        if (lower == "/link") {
            if (!links.empty()) {
                links.pop_back();
            }
            return true;
        }
        if (lower == "br") {
            RichElement element = Styled();
            element.kind = RichElement::Kind::LineBreak;
            result.elements.push_back(element);
            return true;
        }
        if (!body.empty() && body.front() == '#') {
            const std::optional<Color> color = TagColorValue(body);
            if (color) {
                colors.push_back(*color);
            }
            return color.has_value();
        }
        const std::size_t equals = body.find('=');
        // The name ends at the first '=' or space, and with neither it is the whole body:
        // "size=20" gives size, "sprite index=5" gives sprite.
        const std::string name = Lower(body.substr(0, std::min(equals, body.find(' '))));
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : body.substr(equals + 1);
        if (name == "color" && equals != std::string_view::npos) {
            const std::optional<Color> color = TagColorValue(value);
            if (color) {
                colors.push_back(*color);
            }
            return color.has_value();
        }
        if (name == "link" && equals != std::string_view::npos) {
            // The size is read before the id is appended, so it is the index of the new entry.
            // Repeated ids get separate entries.
            links.push_back(static_cast<int>(result.links.size()));
            result.links.emplace_back(Unquote(value));
            return true;
        }
        if (name == "sprite") {
            std::optional<int> index;
            // In "sprite=5" the '=' sits at 6, right after the name; in "sprite index=5" the
            // number starts at 13. Other forms give no index, and the tag shows as text.
            if (equals != std::string_view::npos && equals == 6) {
                index = WholeNumber(value);
            } else if (lower.rfind("sprite index=", 0) == 0) {
                index = WholeNumber(body.substr(13));
            }
            if (!index) {
                return false;
            }
            RichElement element = Styled();
            element.kind = RichElement::Kind::Sprite;
            element.sprite = *index;
            result.elements.push_back(element);
            return true;
        }
        // A closing tag is looked up without its slash, so one entry serves both "b" and "/b".
        const std::string_view bare = !name.empty() && name.front() == '/' ? std::string_view(name).substr(1) : name;
        return std::find(DROPPED_TAGS.begin(), DROPPED_TAGS.end(), bare) != DROPPED_TAGS.end();
    }

    std::string_view text;
    RichText result;
    std::vector<Color> colors;
    std::vector<int> links;
    int underline = 0;
};

} // namespace

RichText ParseRichText(std::string_view text) {
    return Parser(text).Run();
}

std::string EscapeRichText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '<') {
            // Parsed again, the noparse stretch gives a single '<' character, and what follows has
            // no opening bracket left: "a<b>" becomes "a<noparse><</noparse>b>" and shows as
            // typed.
            escaped += "<noparse><</noparse>";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string RichText::PlainText() const {
    std::string plain;
    for (const RichElement& element : elements) {
        if (element.kind == RichElement::Kind::Character) {
            AppendUtf8(plain, element.character);
        } else if (element.kind == RichElement::Kind::LineBreak) {
            plain += '\n';
        }
    }
    return plain;
}

} // namespace Engine
