#pragma once

namespace Engine {
class Assets;
class Node;
} // namespace Engine

namespace Kivvy {

class Game;

// The optional tutorials of the tutorials file, each with its overlay under the canvas, handed to the screens
// that start and advance them and to the controller that saves them. A tutorial that does not resolve is left
// out, so it never points at nothing.
void BuildNotForcedTutorials(Game& game, Engine::Node& canvas, const Engine::Assets* assets);

} // namespace Kivvy
