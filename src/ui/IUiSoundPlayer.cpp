/*
 * Passes interface sounds to the one registered player, a borrowed pointer that must be
 * unregistered before the player is destroyed.
 */
#include "ui/IUiSoundPlayer.h"

namespace Kivvy {
namespace {
IUiSoundPlayer* registered = nullptr;
} // namespace

IUiSoundPlayer* IUiSoundPlayer::Registered() {
    return registered;
}

void IUiSoundPlayer::Register(IUiSoundPlayer* player) {
    registered = player;
}

void IUiSoundPlayer::Unregister(IUiSoundPlayer* player) {
    // If B registered after A, A's leaving must not silence B.
    if (registered == player) {
        registered = nullptr;
    }
}

void IUiSoundPlayer::Play(std::string_view clipName) {
    if (registered != nullptr) {
        registered->PlaySound(clipName);
    }
}

} // namespace Kivvy
