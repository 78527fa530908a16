/*
 * Checks how tagged text becomes a flat list of styled elements. Strings go through ParseRichText
 * and come back as characters, sprites and line breaks, each carrying its own colour, underline
 * and link index. The tag tests flatten that list with Describe into one string to compare, while
 * the escaping and UTF-8 tests look at the elements and the plain text directly. Escaping is
 * judged by a round trip: the escaped text is parsed and must read as the input did.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/RichText.h"

namespace {

using Kind = Engine::RichElement::Kind;

// A compact picture of a parse: characters as they are, sprites as [N], breaks as |, colours as {RRGGBBAA:
// ...}, underlines as _..._ and links as (id: ...), each run opened when the style changes.
std::string Describe(const Engine::RichText& text) {
    std::string out;
    const Engine::RichElement* previous = nullptr;
    // Two elements belong to the same run exactly when these strings are equal, so a new style
    // property has to be added here before the tests can see it change.
    const auto style = [&text](const Engine::RichElement& e) {
        std::string s;
        if (e.colored) {
            s += "{" + e.color.ToHexRgba() + ":";
        }
        if (e.underline) {
            s += "_";
        }
        // A negative link means the element is in no link; otherwise it indexes the links of the
        // same text, so an element can't be described without its text.
        if (e.link >= 0) {
            s += "(" + text.links[e.link] + ":";
        }
        return s;
    };
    for (const Engine::RichElement& element : text.elements) {
        const std::string current = style(element);
        // One tilde closes a run however many styles it had, and the next run spells its style out
        // again. Red "a" followed by blue "b" gives {FF0000FF:a~{0000FFFF:b~.
        if (previous == nullptr || style(*previous) != current) {
            if (previous != nullptr && !style(*previous).empty()) {
                out += "~";
            }
            out += current;
        }
        if (element.kind == Kind::Sprite) {
            out += "[" + std::to_string(element.sprite) + "]";
        } else if (element.kind == Kind::LineBreak) {
            out += "|";
        } else {
            // The cast keeps one byte, so this picture is only good for ASCII input.
            out += static_cast<char>(element.character);
        }
        previous = &element;
    }
    // The loop closes a run when the next one starts, so the last styled run has to be closed
    // here.
    if (previous != nullptr && !style(*previous).empty()) {
        out += "~";
    }
    return out;
}

TEST(RichTextTest, TagsBecomeStyledElements) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // Nested colours return to the outer one when the inner closes. Bold and size tags vanish
    // without leaving a style, while unknown or malformed tags stay as text. A closing tag with
    // nothing to close is dropped, which is why the bad colour #12 leaves its opening tag visible
    // but not its </color>.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"<sprite=2>15", "[2]15"},
        {"<sprite index=11> scrap", "[11] scrap"},
        {"a <color=#FF0000>red</color> word", "a {FF0000FF:red~ word"},
        {"<#00ff11>go</color>", "{00FF11FF:go~"},
        {"<color=\"green\">+5</color>", "{00FF00FF:+5~"},
        {"<color=red>no</color>", "{FF0000FF:no~"},
        {"<color=#FFF>w</color>", "{FFFFFFFF:w~"},
        {"<color=#11223344>t</color>", "{11223344:t~"},
        {"<color=#FF0000>a<color=#0000FF>b</color>c</color>d", "{FF0000FF:a~{0000FFFF:b~{FF0000FF:c~d"},
        {"<u>under</u>line", "_under~line"},
        {"two\nlines<br>three", "two|lines|three"},
        {"<b>bold</b> and <size=12>big</size>", "bold and big"},
        {"a < b and c > d", "a < b and c > d"},
        {"<color=#12>x</color>", "<color=#12>x"},
        {"<sprite=x>", "<sprite=x>"},
        {"<unknown>tag", "<unknown>tag"},
        {"</color>stray", "stray"},
        {"<noparse><u>shown</u></noparse>", "<u>shown</u>"},
        {"unclosed <", "unclosed <"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Describe(Engine::ParseRichText(c.input)), c.expected);
    }
}

TEST(RichTextTest, GameTextsParse) {
    const Engine::RichText privacy =
        Engine::ParseRichText("ACKNOWLEDGED WITH <link=ID><#0000FF><u>PRIVACY POLICY</u></color></link> WHICH");
    // Colour, underline and link start together and end together, so the three closing tags show
    // as a single tilde.
    EXPECT_EQ(Describe(privacy), "ACKNOWLEDGED WITH {0000FFFF:_(ID:PRIVACY POLICY~ WHICH");
    ASSERT_EQ(privacy.links.size(), 1u);
    EXPECT_EQ(privacy.links[0], "ID");
    EXPECT_EQ(privacy.PlainText(), "ACKNOWLEDGED WITH PRIVACY POLICY WHICH");

    const Engine::RichText profit = Engine::ParseRichText("<color=\"red\"><sprite=2>-1,250</color>");
    // One sprite and the six characters of "-1,250". The sprite is an element and takes the
    // colour, but adds nothing to the plain text.
    ASSERT_EQ(profit.elements.size(), 7u);
    EXPECT_EQ(profit.elements[0].kind, Kind::Sprite);
    EXPECT_TRUE(profit.elements[0].colored);
    EXPECT_EQ(profit.PlainText(), "-1,250");

    const Engine::RichText crusher = Engine::ParseRichText("<color=#00FF08>You\ncrushed it!</color>");
    // The break has to carry the colour too: an unstyled one would split this into two runs with a
    // tilde before the bar.
    EXPECT_EQ(Describe(crusher), "{00FF08FF:You|crushed it!~");
}

TEST(RichTextTest, EscapedPlayerTextShowsLiterally) {
    // The names include complete tags, unfinished ones and both halves of the noparse tag, so the
    // escaping must also hold for text that would itself end a noparse block.
    const char* names[] = {
        "<color=red>Bob</color>",
        "<sprite=2><sprite=2>",
        "</noparse><u>x",
        "<noparse>",
        "a<b>c",
        "<link=ID>me</link>",
        "<<>>",
        "plain",
        "<",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const Engine::RichText parsed = Engine::ParseRichText(Engine::EscapeRichText(name));
        EXPECT_EQ(parsed.PlainText(), name);
        EXPECT_TRUE(parsed.links.empty());
        for (const Engine::RichElement& element : parsed.elements) {
            EXPECT_EQ(element.kind, Kind::Character);
            EXPECT_FALSE(element.colored);
            EXPECT_FALSE(element.underline);
        }
        // Inside a styled sentence the escaped part keeps only the sentence's own style.
        const Engine::RichText sentence =
            Engine::ParseRichText("<color=#FFD900>" + Engine::EscapeRichText(name) + "</color> joined");
        EXPECT_EQ(sentence.PlainText(), std::string(name) + " joined");
    }
}

TEST(RichTextTest, Utf8CharactersAndBrokenBytesAreShown) {
    // The literal is split because a hex escape takes in as many hex digits as follow: joined up,
    // the 0 would become part of \xA9.
    const Engine::RichText text = Engine::ParseRichText("+\xC2\xA9"
                                                        "0 \xE2\x82\xBF\xFF");
    // The 11 bytes after decoding are +, a two-byte character, 0, a space, a three-byte character
    // and FF. FF can't occur in UTF-8, so it becomes one replacement character instead of being
    // dropped.
    ASSERT_EQ(text.elements.size(), 6u);
    EXPECT_EQ(text.elements[1].character, U'\u00A9');
    EXPECT_EQ(text.elements[4].character, U'\u20BF');
    EXPECT_EQ(text.elements[5].character, U'\uFFFD');
}

} // namespace
