#pragma once

namespace Kivvy {

class CanvasPixelScaler;

// Told when the interface scale, the screen size or the safe area changed.
class ICanvasChangeListener {
public:
    virtual ~ICanvasChangeListener() = default;
    virtual void OnCanvasChanged(CanvasPixelScaler& scaler) = 0;
};

} // namespace Kivvy
