/*
 * Types into an input field through the simulated keyboard and pointer and checks its text, its
 * focus and the events it sends. The fixture writes all three events into one log, so a test can
 * compare their order as well as their contents. A press on the field has to come before typing,
 * because text goes to the focused field only.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Widgets.h"
#include "support/SceneDriver.h"

namespace {

class InputFieldTest : public ::testing::Test {
protected:
    InputFieldTest() {
        field = &Engine::AddInputField(driver.Canvas(), "Name", "YOUR NAME", driver.Assets());
        // Short enough that the typed names in the length test run over it.
        field->SetCharacterLimit(8);
        links.emplace_back(
            field->onValueChanged.Add([this](const std::string& text) { log.push_back("changed " + text); }));
        links.emplace_back(field->onSubmit.Add([this](const std::string& text) { log.push_back("submit " + text); }));
        links.emplace_back(field->onEndEdit.Add([this](const std::string& text) { log.push_back("end " + text); }));
        driver.Step();
    }

    KivvyTest::SceneDriver driver;
    Engine::InputField* field = nullptr;
    std::vector<std::string> log;
    // Declared last and so destroyed first, while the log and the field that the listeners use
    // still exist.
    std::vector<Engine::ScopedConnection> links;
};

TEST_F(InputFieldTest, APressFocusesTypingEditsAndEnterSubmits) {
    driver.Type("IGNORED");
    EXPECT_EQ(field->GetText(), "") << "no focus, no typing";
    ASSERT_TRUE(driver.Press("Canvas/Name"));
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(driver.Input().Focused(), field);
    // The placeholder goes as soon as the field has focus, even with no text in it yet.
    EXPECT_FALSE(field->Placeholder().ActiveSelf());

    driver.Type("JO");
    driver.Type("<b>");
    driver.PressKey(Engine::Key::Backspace);
    driver.PressKey(Engine::Key::Enter);
    // Each Type call gives one change, however many characters it holds, and so does Backspace.
    // Enter changes nothing; it submits first and then ends the edit.
    EXPECT_EQ(log,
              (std::vector<std::string>{"changed JO", "changed JO<b>", "changed JO<b", "submit JO<b", "end JO<b"}));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(driver.Input().Focused(), nullptr);
    // Shown as typed, not read as a tag.
    EXPECT_EQ(field->TextComponent().Parsed().PlainText(), "JO<b");
}

TEST_F(InputFieldTest, TheLengthLimitCutsTypedAndSetTextAlike) {
    ASSERT_TRUE(driver.Press("Canvas/Name"));
    driver.Type("TRUCKER JOE");
    EXPECT_EQ(field->GetText(), "TRUCKER ");
    // The field is full, so this neither alters the text nor adds a "changed" entry to the log.
    driver.Type("X");
    EXPECT_EQ(field->GetText(), "TRUCKER ");
    // The first eight characters are kept. Å and Ö take two bytes each in UTF-8, so the result is
    // ten bytes long.
    field->SetTextWithoutNotify("ÅSA ÖBERG LONG");
    EXPECT_EQ(field->GetText(), "ÅSA ÖBER") << "characters, not bytes";
    EXPECT_EQ(log, std::vector<std::string>{"changed TRUCKER "});
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEdit) {
    ASSERT_TRUE(driver.Press("Canvas/Name"));
    driver.Type("ANN");
    driver.PressAt({5, 5});
    EXPECT_FALSE(field->IsFocused());
    // Losing focus ends the edit without a submit.
    EXPECT_EQ(log, (std::vector<std::string>{"changed ANN", "end ANN"}));
    field->SetText("");
    driver.Step();
    EXPECT_TRUE(field->Placeholder().ActiveSelf());
}

} // namespace
