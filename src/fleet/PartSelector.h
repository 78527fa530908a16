#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Assets;
class Image;
class Text;
class Toggle;
class ToggleGroup;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class VehiclePart;

// What the parts line of an entry counts: the next upgrade's duplicates, or all the part can hold.
enum class PartSelectorInfoType : int { Level = 0, TotalDuplicates = 1 };

// One entry of a list of parts (or the empty entry, without a part): a toggle that, switched on, asks for its
// part to be selected.
class PartSelector final : public Engine::Node {
public:
    explicit PartSelector(std::string name = "PartSelector");

    void Load(VehiclePart* shown);
    VehiclePart* Part() const { return part.Get(); }
    bool HasPart() const { return part.Get() != nullptr; }
    bool IsOn() const;
    // Switching on raises onPartSelection.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void SetGroup(Engine::ToggleGroup* group);
    Engine::Toggle& Toggle() const { return *toggle; }
    // The parts line: "duplicates/next cost" (empty at the top level) or "duplicates/2171".
    std::string PartsText() const;
    // Tint, check mark, icon and lines from the part and the switch; a group that switched this entry off
    // without notice leaves it to the owner to call.
    void Refresh();

    PartSelectorInfoType infoType = PartSelectorInfoType::Level;
    Engine::Event<PartSelector&> onPartSelection;

    // Scene parts, set by the art.
    const Engine::Assets* assets = nullptr; // for the part icons; outlive the scene
    Engine::Weak<Engine::Image> icon;
    Engine::Weak<Engine::Node> checkIcon;
    Engine::Weak<Engine::Node> unselectIcon;
    Engine::Weak<Engine::Text> levelLabel;
    Engine::Weak<Engine::Text> partsLabel;
    Engine::Color onTint = Engine::Color::White();
    Engine::Color offTint = Engine::Color::White();

private:
    Engine::Toggle* toggle = nullptr; // own child
    Engine::Weak<VehiclePart> part;
    Engine::ScopedConnection toggleLink;
};

} // namespace Kivvy
