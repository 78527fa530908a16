/*
 * Draws a small figure as a stack of tinted image layers and keeps three records of it: the active
 * flag of a layer says whether it shows, the have flags say which items the figure owns, and
 * outfit holds the look as data. The constructor builds the layers, applies the items without a
 * costume, reads the have flags off the layers and then puts the costume on. Later changes go
 * through the setters, which update layer and outfit together, or through Randomize, which writes
 * to many layers directly and gathers the result with SetDotlingLook at the end.
 */
#include "fleet/Dotling.h"

#include "engine/render/Assets.h"
#include "shell/ExtensionMethods.h"

namespace Kivvy {
namespace {

constexpr Engine::Color HAT_COLOR{0.494f, 0.306f, 0.173f, 1}; // wood
constexpr Engine::Color TIE_COLOR{0.706f, 0.255f, 0.180f, 1}; // brick

} // namespace

Dotling::Dotling(std::string name, const DotlingData* data, const Engine::Assets* assets, const DotlingLook& look)
    : Node(std::move(name)), dotlingData(data), assets(assets), defaultLook(look) {
    Rect().Place({0.5f, 0.5f}, {0, 0}, {WIDTH, HEIGHT});
    // Back to front; the costume covers the body and may frame the face, which stays on top of it.
    shoes = &AddLayer("Shoes", "dotlings/shoes");
    pants = &AddLayer("Pants", "dotlings/pants");
    shirt = &AddLayer("Shirt", "dotlings/shirt");
    tie = &AddLayer("Tie", "dotlings/tie");
    head = &AddLayer("Head", "dotlings/head");
    costume = &AddLayer("Costume", "");
    eyes = &AddLayer("Eyes", "dotlings/eyes");
    mouth = &AddLayer("Mouth", "dotlings/mouth");
    facialHair = &AddLayer("FacialHair", "");
    earrings = &AddLayer("Earrings", "dotlings/earrings");
    hair = &AddLayer("Hair", "");
    glasses = &AddLayer("Glasses", "");
    hat = &AddLayer("Hat", "");
    // A look carries no hat or tie colour: these are theirs until a random look draws one.
    hat->SetColor(HAT_COLOR);
    tie->SetColor(TIE_COLOR);
    tie->SetActive(false);
    earrings->SetActive(false);
    costume->SetActive(false);
    hair->SetActive(false);
    glasses->SetActive(false);
    hat->SetActive(false);
    facialHair->SetActive(false);

    // The authored look: its items first, so the flags below see what the figure has, then its costume.
    DotlingLook uncovered = look;
    // An empty CostumeInfo has no sprite, so SetCostume takes its uncovering branch and shows hat,
    // hair and glasses by their have flags alone.
    uncovered.costume = CostumeInfo{};
    haveHat = !look.hat.empty();
    haveGlasses = !look.glasses.empty();
    haveHair = !look.hair.empty();
    SetWholeDotling(uncovered);
    firstName = look.firstName;
    lastName = look.lastName;

    if (dotlingData == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "Cannot load Dotling - missing data");
        SetCostume(look.costume);
        return;
    }
    // The active flags still describe the uncovered figure here. Had a costume with hideHair been
    // put on first, the hat would be inactive, haveHat would read false, and SetDotlingLook would
    // store an empty hat name.
    haveHat = hat->ActiveSelf();
    haveGlasses = glasses->ActiveSelf();
    haveFacialHair = facialHair->ActiveSelf();
    haveHair = hair->ActiveSelf();
    SetCostume(look.costume);
    SetDotlingLook();
}

DotlingLayer& Dotling::AddLayer(std::string name, std::string_view sprite) {
    auto& layer = AddChild<DotlingLayer>(std::move(name));
    layer.Rect().Stretch();
    layer.SetRaycastTarget(false);
    layer.SetColor(Engine::Color::White());
    Show(layer, sprite);
    return layer;
}

void Dotling::Show(DotlingLayer& layer, std::string_view sprite) {
    // The name is kept even when no sprite is found, so the outfit can still record it.
    layer.spriteName = std::string(sprite);
    const Engine::Sprite* found = nullptr;
    if (assets != nullptr && !sprite.empty()) {
        found = assets->Sprites().Find(sprite);
        if (found == nullptr) {
            ExtensionMethods::ThisObjectLogWarning(*this, "No sprite " + std::string(sprite));
        }
    }
    layer.SetSprite(found);
    // A layer without a picture would draw as a plain rectangle.
    if (found == nullptr) {
        // Without assets the alpha is 1 and the layer draws as a plain tinted rectangle; with
        // assets a missing picture is made clear. The tint itself is left alone, so a sprite shown
        // later appears in the same colour.
        layer.SetColor(layer.GetColor().WithAlpha(assets != nullptr ? 0.0f : 1.0f));
    } else {
        layer.SetColor(layer.GetColor().WithAlpha(1.0f));
    }
}

void Dotling::SetCostume(std::optional<std::string_view> costumeId) {
    if (!costumeId || dotlingData == nullptr) {
        return;
    }
    if (const CostumeInfo* found = dotlingData->FindCostume(*costumeId)) {
        SetCostume(*found);
    }
}

// Decides what a costume covers without touching the have flags, which makes it reversible. A
// figure with a hat that puts on a costume with hideHair gets an inactive hat while haveHat stays
// true; a later CostumeInfo with an empty sprite switches the hat on again.
void Dotling::SetCostume(const CostumeInfo& info) {
    if (!info.sprite.empty()) {
        Show(*costume, info.sprite);
        costume->SetActive(true);
        hat->SetActive(!info.hideHair && haveHat);
        hair->SetActive(!info.hideHair);
        glasses->SetActive(!info.hideGlasses && haveGlasses);
    } else {
        costume->SetActive(false);
        hat->SetActive(haveHat);
        hair->SetActive(haveHair);
        glasses->SetActive(haveGlasses);
    }
    // SetHat, SetHair and SetGlasses read the hide flags from here, so an item changed under a
    // costume stays covered.
    outfit.costume = info;
}

void Dotling::SetHat(std::string_view sprite) {
    Show(*hat, sprite);
    hat->SetActive(!sprite.empty() && !outfit.costume.hideHair && haveHat);
    outfit.hat = std::string(sprite);
    haveHat = !sprite.empty();
}

void Dotling::SetHair(std::string_view sprite) {
    Show(*hair, sprite);
    hair->SetActive(!sprite.empty() && !outfit.costume.hideHair);
    outfit.hair = std::string(sprite);
    haveHair = !sprite.empty();
}

void Dotling::SetGlasses(std::string_view sprite) {
    Show(*glasses, sprite);
    glasses->SetActive(!sprite.empty() && !outfit.costume.hideGlasses && haveGlasses);
    outfit.glasses = std::string(sprite);
    haveGlasses = !sprite.empty();
}

void Dotling::SetFacialHair(std::string_view sprite) {
    Show(*facialHair, sprite);
    facialHair->SetActive(!sprite.empty());
    outfit.facialHair = std::string(sprite);
    haveFacialHair = !sprite.empty();
}

void Dotling::Tint(DotlingLayer& layer, Engine::Color color, Engine::Color& stored) {
    layer.SetColor(color.WithAlpha(layer.GetColor().a)); // a layer without a picture stays clear
    stored = color;
}

void Dotling::SetSkinColor(Engine::Color color) {
    Tint(*head, color, outfit.skinColor);
}

void Dotling::SetHairColor(Engine::Color color) {
    Tint(*hair, color, outfit.hairColor);
}

void Dotling::SetShirtColor(Engine::Color color) {
    Tint(*shirt, color, outfit.shirtColor);
}

void Dotling::SetPantsColor(Engine::Color color) {
    Tint(*pants, color, outfit.pantsColor);
}

void Dotling::SetShoesColor(Engine::Color color) {
    Tint(*shoes, color, outfit.shoesColor);
}

void Dotling::SetWholeDotling(const DotlingLook& look) {
    SetHair(look.hair);
    SetGlasses(look.glasses);
    SetHat(look.hat);
    SetFacialHair(look.facialHair);
    // The item setters above still consult the previous costume in outfit. This call sets hat,
    // hair and glasses anew from the have flags they have just updated, so it has to follow them.
    SetCostume(look.costume);
    SetPantsColor(look.pantsColor);
    SetHairColor(look.hairColor);
    SetShirtColor(look.shirtColor);
    SetShoesColor(look.shoesColor);
    SetSkinColor(look.skinColor);
}

void Dotling::Randomize() {
    Randomize(RandomLCG::RandomSeed());
}

void Dotling::Randomize(std::uint32_t seed) {
    if (dotlingData == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "Cannot load Dotling - missing data");
        return;
    }
    const DotlingData& data = *dotlingData;
    // A fresh generator keeps earlier draws out of this look. From here on the order of the draws
    // matters: adding, removing or moving one changes what an old seed gives.
    random = RandomLCG(seed);
    male = random.Boolean();
    firstName = male ? random.Element(data.maleNames) : random.Element(data.femaleNames);
    lastName = random.Element(data.lastNames);
    SetSkinColor(random.Element(data.skinColors));
    SetHairColor(random.Element(data.hairColors));
    SetShoesColor(random.Element(data.hairColors));
    SetPantsColor(random.ColorRGB());
    SetShirtColor(random.ColorRGB());

    const CostumeInfo* drawn = nullptr;
    if (random.Boolean()) {
        // DotlingData::Parse refuses an empty costume list, so the range is not zero here.
        drawn = &data.costumes[static_cast<std::size_t>(random.Range(static_cast<int>(data.costumes.size())))];
        hair->SetActive(!drawn->hideHair);
        SetShoesColor(drawn->shoeColor);
        Show(*costume, drawn->sprite);
        outfit.costume = *drawn;
    }
    const bool hidesHair = drawn != nullptr && drawn->hideHair;

    haveGlasses = random.Range(7) == 0;
    // haveGlasses keeps the outcome of the draw even when the costume hides the glasses; only the
    // draw of a sprite is skipped then.
    if (haveGlasses && (drawn == nullptr || !drawn->hideGlasses)) {
        Show(*glasses, random.Element(data.glasses));
        glasses->SetActive(true);
    } else {
        glasses->SetActive(false);
    }

    const auto drawHat = [&](const std::vector<std::string>& ownHats) {
        haveHat = random.Range(3) == 0;
        if (haveHat && !hidesHair) {
            Show(*hat, random.Range(5) == 0 ? random.Element(data.hats) : random.Element(ownHats));
            hat->SetColor(random.ColorRGB());
            hat->SetActive(true);
        } else {
            hat->SetActive(false);
        }
    };
    if (male) {
        // No draw here: a male figure gets the first hair sprite of the catalogue. The hair colour
        // set earlier survives, as Show changes only the alpha.
        Show(*hair, data.hair.front());
        haveHair = true;
        tie->SetActive(random.Range(5) == 0);
        if (tie->ActiveSelf()) {
            tie->SetColor(random.ColorRGB());
        }
        drawHat(data.maleHats);
        earrings->SetActive(false);
    } else {
        Show(*hair, random.Element(data.hair));
        haveHair = true;
        drawHat(data.femaleHats);
    }
    SetDotlingLook();
}

// Reads the look back from the layers. Sprite names go by the have flags, not by what is active,
// so an item under a costume keeps its name. Alpha is forced to 1 because a layer without a
// picture can hold 0, which would otherwise be stored as a transparent colour. The costume is not
// gathered here: SetCostume and Randomize write it to outfit themselves.
void Dotling::SetDotlingLook() {
    outfit.firstName = firstName;
    outfit.lastName = lastName;
    outfit.skinColor = head->GetColor().WithAlpha(1);
    outfit.hairColor = hair->GetColor().WithAlpha(1);
    outfit.pantsColor = pants->GetColor().WithAlpha(1);
    outfit.shoesColor = shoes->GetColor().WithAlpha(1);
    outfit.shirtColor = shirt->GetColor().WithAlpha(1);
    outfit.hat = haveHat ? hat->spriteName : std::string();
    outfit.hair = haveHair ? hair->spriteName : std::string();
    outfit.glasses = haveGlasses ? glasses->spriteName : std::string();
    outfit.facialHair = haveFacialHair ? facialHair->spriteName : std::string();
}

} // namespace Kivvy
