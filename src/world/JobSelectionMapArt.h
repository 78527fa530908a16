#pragma once

namespace Engine {
class Assets;
}

namespace Kivvy {

class CargoSelector;
class JobSelectionMap;

// The job screen's layout at the 320 x 180 reference: the map between the top bar and the job panel, the
// refresh corner under the top bar, and along the bottom the card list beside the quote and its buttons.
void BuildJobSelectionMapArt(JobSelectionMap& screen, const Engine::Assets& assets);

// One job card, 84 x 60: the kind's card and plate, the job's picture and name, reward, destination, and the
// marks for loaded, cannot-be-carried and left-here-on-the-way.
void BuildCargoSelectorArt(CargoSelector& card, const Engine::Assets& assets);

} // namespace Kivvy
