#pragma once

namespace Engine {
class Node;
}

namespace Kivvy {

// The game's name on a panel over the road, filling the parent (a canvas or a stretched node in one). The
// parent must be in a scene, whose assets give the pictures.
void BuildTitleArt(Engine::Node& parent);

} // namespace Kivvy
