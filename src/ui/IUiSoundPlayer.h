#pragma once

#include <string_view>

namespace Kivvy {

// Where interface sounds such as button clicks go. The audio manager registers itself; with none registered the
// interface is silent.
class IUiSoundPlayer {
public:
    virtual ~IUiSoundPlayer() = default;
    virtual void PlaySound(std::string_view clipName) = 0;

    static IUiSoundPlayer* Registered();
    static void Register(IUiSoundPlayer* player);
    // Unregisters only when the given one is the registered one.
    static void Unregister(IUiSoundPlayer* player);
    // Plays through the registered player, if any.
    static void Play(std::string_view clipName);
};

} // namespace Kivvy
