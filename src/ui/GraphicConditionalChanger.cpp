/*
 * Sets the target image's sprite by a condition, taking the parent as target when none is live.
 */
#include "ui/GraphicConditionalChanger.h"

#include <memory>

#include "engine/render/Image.h"

namespace Kivvy {

void GraphicConditionalChanger::SetImageGraphic(bool isRefuelling) {
    if (!targetImage) {
        targetImage = Engine::Weak<Engine::Image>(dynamic_cast<Engine::Image*>(Parent()));
    }
    if (Engine::Image* image = targetImage.Get()) {
        image->SetSprite(isRefuelling ? trueConditionSprite : falseConditionSprite);
    }
}

// make_unique cannot reach the protected copy constructor, so the copy is made with new.
std::unique_ptr<Engine::Node> GraphicConditionalChanger::CloneSelf() const {
    return std::unique_ptr<Engine::Node>(new GraphicConditionalChanger(*this));
}

} // namespace Kivvy
