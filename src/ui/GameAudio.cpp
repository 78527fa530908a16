#include "shell/Game.h"
#include "ui/AudioManager.h"

namespace Kivvy {

// Where the device load hands its record to the sound settings: the settings are read from (and written back
// to) the save record that the load has just filled.
void Game::InitializeAudioSettings() {
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->InitializeAudioSettings(this);
    }
}

} // namespace Kivvy
