/*
 * Switches between the game's screens and tracks which one is active. FindScreens registers them
 * and picks the first active one, ShowScreen puts a new one in front, and NavigateBack returns to
 * the entry below on the stack. A full screen replaces the one before it, while a popup leaves it
 * in place under a shared tint.
 */
#include <algorithm>

#include "shell/Game.h"
#include "ui/Screen.h"
#include "ui/TopPanel.h"

namespace Kivvy {
namespace {

// Drawing order among the popups: only nodes of one parent can be placed relative to each other.
bool Siblings(const Engine::Node& a, const Engine::Node& b) {
    return &a != &b && a.Parent() == b.Parent();
}

} // namespace

Screen* Game::ShowScreen(Screen& screen) {
    Screen* active = activeScreen.Get();
    Engine::Node* tint = popupTint.Get();
    const bool popup = screen.ActAsPopup();
    if (popup) {
        // A popup over a popup goes directly above it, and the tint between the two.
        if (active != nullptr && active->ActAsPopup() && Siblings(screen, *active)) {
            screen.MoveAbove(*active);
        }
        if (tint != nullptr && Siblings(*tint, screen)) {
            // Comes after the popup's own move, because the tint has to lie directly beneath the
            // popup's final place.
            tint->MoveBelow(screen);
        }
    } else if (active != nullptr) {
        active->Hide(false);
    }
    if (tint != nullptr) {
        tint->SetActive(popup);
    }
    screen.Show();
    activeScreen = Engine::Weak<Screen>(&screen);
    if (!popup) {
        if (TopPanel* panel = topPanel.Get()) {
            panel->Load(screen);
        }
    }
    return &screen;
}

void Game::NavigateBack(bool storeState) {
    Screen* hidden = activeScreen.Get();
    if (hidden == nullptr) {
        return;
    }
    hidden->Hide(storeState);
    // With A and B on the stack and B active, the pop makes A active. If it empties the stack,
    // activeScreen still names the hidden screen, so a lone full screen is shown again.
    if (!screenStack.empty()) {
        screenStack.pop_back();
    }
    if (!screenStack.empty()) {
        activeScreen = screenStack.back();
    }
    Screen* active = activeScreen.Get();
    if (active == nullptr) {
        return;
    }
    // ShowScreen does not hide the screen beneath a popup, so closing a popup needs only the Load
    // below.
    if (!hidden->ActAsPopup()) {
        active->Show();
        if (TopPanel* panel = topPanel.Get()) {
            panel->Load(*active);
        }
    }
    active->Load();
    // The screen may have moved on during its Load.
    active = activeScreen.Get();
    Engine::Node* tint = popupTint.Get();
    if (tint == nullptr) {
        return;
    }
    const bool popup = active != nullptr && active->ActAsPopup();
    if (popup && Siblings(*tint, *active)) {
        tint->MoveBelow(*active);
    }
    tint->SetActive(popup);
}

void Game::ResetScreenStack() {
    screenStack.clear();
    if (Screen* screen = activeScreen.Get()) {
        screenStack.emplace_back(screen);
    }
}

void Game::FindScreens(Engine::Node& node) {
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        Engine::Node& child = node.Child(i);
        auto* screen = dynamic_cast<Screen*>(&child);
        if (screen == nullptr) {
            continue;
        }
        // The dynamic type, since GameMenu::Open looks a screen up by its exact class.
        const std::type_index type(typeid(*screen));
        const auto found =
            std::find_if(screens.begin(), screens.end(), [&type](const auto& e) { return e.first == type; });
        if (found != screens.end()) {
            found->second = Engine::Weak<Screen>(screen);
        } else {
            screens.emplace_back(type, Engine::Weak<Screen>(screen));
        }
        if (child.ActiveSelf()) {
            // The first active child stays on; later ones are switched off so that two do not
            // start on view.
            if (activeScreen) {
                child.SetActive(false);
            } else {
                activeScreen = Engine::Weak<Screen>(screen);
            }
        }
        // This screen is registered by now, but the siblings after it may not be.
        screen->Init(*this);
    }
}

void Game::MoveToTopOfStack(Screen& screen) {
    // Removing the old entry first keeps one entry per screen: moving A in [A, B, C] gives [B, C,
    // A]. Dead handles go too.
    std::erase_if(screenStack, [&screen](const Engine::Weak<Screen>& entry) {
        return entry.Get() == &screen || entry.Get() == nullptr;
    });
    screenStack.emplace_back(&screen);
}

} // namespace Kivvy
