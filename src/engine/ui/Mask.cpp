/*
 * Gives the mask's own picture a clear colour at construction.
 */
#include "engine/ui/Mask.h"

namespace Engine {

Mask::Mask(std::string name) : Image(std::move(name)) {
    SetColor(Color::Clear());
}

} // namespace Engine
