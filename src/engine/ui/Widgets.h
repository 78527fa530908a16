#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Color.h"
#include "engine/ui/Button.h"

namespace Engine {

class Assets;
class InputField;
class Node;
class ScrollView;
class Slider;
class Toggle;

// The colours the authored widget frames come in.
enum class WidgetColor : std::uint8_t { Grey, Blue, Green, Yellow, Red };

// The frames of a button of a colour, from the "widgets" sheet, and the label colour that reads on it.
ButtonSprites ButtonSpritesFor(const Assets& assets, WidgetColor color);
Color ButtonLabelColor(const Assets& assets, WidgetColor color);
// Gives a button the frames and label colour of a colour.
void StyleButton(Button& button, const Assets& assets, WidgetColor color);

// Ready-made widgets with the authored look, placed by their rect afterwards. The assets are the scene's.
Button& AddButton(Node& parent, std::string name, std::string label, WidgetColor color, const Assets& assets);
Toggle& AddToggle(Node& parent, std::string name, std::string label, const Assets& assets);
Slider& AddSlider(Node& parent, std::string name, const Assets& assets);
InputField& AddInputField(Node& parent, std::string name, std::string placeholder, const Assets& assets);
// A scroll view whose content is laid out as a list along one axis, fitted to its cards.
ScrollView& AddScrollList(Node& parent, std::string name, Axis axis, float spacing);

} // namespace Engine
