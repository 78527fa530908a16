/*
 * Picks a road backdrop for a place and puts its pictures on four image layers. A latitude and
 * longitude give a season name, the name gives a bundle in the data source, and day or night picks
 * the set of sprites. Scrolling and the switch to the refuelling picture are independent of that
 * choice: they set speeds and active flags and leave the sprites alone. The data source must be
 * set through Initialize before a season can be found, while an absent layer is skipped
 * everywhere.
 */
#include "world/EnRouteBackgroundSetter.h"

#include "engine/render/TiledImage.h"
#include "shell/ExtensionMethods.h"
#include "world/EnRouteBackgroundData.h"

namespace Kivvy {

EnRouteBackgroundSetter::EnRouteBackgroundSetter(std::string name) : Node(std::move(name)) {}

// Boxes may overlap, in which case the order of Bundles decides. Without a data source the result
// is an empty name, not the default season.
std::string EnRouteBackgroundSetter::GetSeasonNameByLatitudeAndLongitude(float latitude, float longitude) const {
    if (dataSource == nullptr) {
        return {};
    }
    for (const DayNightBackgroundBundle* bundle : dataSource->Bundles()) {
        if (IsInRange(latitude, bundle->minLatitude, bundle->maxLatitude) &&
            IsInRange(longitude, bundle->minLongitude, bundle->maxLongitude)) {
            return bundle->seasonName;
        }
    }
    return dataSource->defaultSeason;
}

void EnRouteBackgroundSetter::SetBackgroundBySeasonName(std::string_view season, bool isNight) {
    if (dataSource == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "has no backdrops to choose from");
        return;
    }
    const DayNightBackgroundBundle* bundle = (*dataSource)[season];
    if (bundle == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "no season named " + std::string(season) + ". Setting " +
                                                        dataSource->defaultSeason);
        // The default name is plain data and may itself match no bundle, so this second lookup is
        // checked too. If it fails, the layers keep the pictures they had.
        bundle = dataSource->DefaultBundle();
        if (bundle == nullptr) {
            ExtensionMethods::ThisObjectLogError(*this, "no season named " + dataSource->defaultSeason + ".");
            return;
        }
    }
    const BackgroundBundle& pictures = isNight ? bundle->night : bundle->day;
    // A null sprite is passed on as well, so a layer for which the new bundle has no picture does
    // not keep the one of the previous season.
    const std::pair<Engine::TiledImage*, const Engine::Sprite*> layers[] = {
        {backgroundImage.Get(), pictures.background},
        {foregroundImage.Get(), pictures.foreground},
        {visualsImage.Get(), pictures.visuals},
        {refuelImage.Get(), pictures.refuel},
    };
    for (const auto& [image, sprite] : layers) {
        if (image != nullptr) {
            image->SetSprite(sprite);
        }
    }
}

void EnRouteBackgroundSetter::EnableRefuelingBackground(bool enable) {
    for (Engine::TiledImage* moving : {backgroundImage.Get(), foregroundImage.Get(), visualsImage.Get()}) {
        if (moving != nullptr) {
            moving->SetActive(!enable);
        }
    }
    if (Engine::TiledImage* refuel = refuelImage.Get()) {
        refuel->SetActive(enable);
    }
}

void EnRouteBackgroundSetter::StartMovingBackground(std::string_view propertyName, bool movingLeft) {
    // The sign is that of SPEED_PROPERTY, not of the image. With a foreground speed of 60, moving
    // left hands 60 to SetSpeed, which gives the image -60; moving right ends in +60.
    const float direction = movingLeft ? 1.0f : -1.0f;
    SetSpeed(backgroundImage.Get(), propertyName, direction * backgroundSpeed);
    SetSpeed(foregroundImage.Get(), propertyName, direction * foregroundSpeed);
    SetSpeed(visualsImage.Get(), propertyName, direction * visualsSpeed);
}

void EnRouteBackgroundSetter::StopMovingBackground(std::string_view propertyName) {
    for (Engine::TiledImage* moving : {backgroundImage.Get(), foregroundImage.Get(), visualsImage.Get()}) {
        SetSpeed(moving, propertyName, 0);
    }
}

void EnRouteBackgroundSetter::SetSpeed(Engine::TiledImage* image, std::string_view propertyName, float speed) {
    if (image == nullptr) {
        return;
    }
    // Only one property name is accepted. The test follows the null check, so a wrong name logs
    // one error for each layer that is present and leaves its speed unchanged.
    if (propertyName != SPEED_PROPERTY) {
        ExtensionMethods::ThisObjectLogError(*this, "a layer has no value named " + std::string(propertyName));
        return;
    }
    // The tiles' own offset grows to the left; the land moves against the truck.
    image->SetSpeed(-speed);
}

} // namespace Kivvy
