#pragma once

#include <string>

#include "engine/core/DateTime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "ui/ICanvasChangeListener.h"
#include "ui/TopPanelFlags.h"

namespace Kivvy {

class Game;

// The base of every screen. The controller registers each screen once by its exact type, keeps the shown ones
// on a stack for back navigation and tells the top bar which of its parts the top screen wants. The virtual
// operations are declared in the order every screen overrides them.
class Screen : public Engine::Node, public ICanvasChangeListener {
public:
    explicit Screen(std::string name = "Screen");

    void OnCanvasChanged(CanvasPixelScaler& scaler) override;
    // Popups leave the screens beneath them visible and the top bar as it was.
    virtual bool ActAsPopup() const { return false; }
    // The parts of the top bar this screen shows.
    virtual TopPanelFlags TopPanel() const = 0;
    virtual void Init(Game& game);
    // Fills the content; called after every Show and whenever the screen becomes the top again.
    virtual void Load() {}
    // Activates the screen and makes it the top of the controller's stack.
    virtual void Show();
    // Once a second while this screen is the active one.
    virtual void Tick(Engine::DateTime utcNow) { (void)utcNow; }
    // Deactivates the screen; storeState asks screens that keep their state across a pause to store it.
    virtual void Hide(bool storeState);
    virtual void OnBackButtonClick();

    // The top bar's screen label. Screens without a text of their own show their node's name.
    virtual std::string ToString() const { return Name(); }

    Game* GetGame() const { return game.Get(); }

    // The part of the screen fitted to the device's safe area; none for a screen without one.
    Engine::Weak<Engine::Node> safeArea;

protected:
    Engine::Weak<Game> game; // set by Init
};

} // namespace Kivvy
