#pragma once

#include <functional>

#include "shell/ICloudSyncActions.h"
#include "shell/SaveChoice.h"

namespace Kivvy {

struct CloudSyncPorts;
class Game;

// The window app's side of the cloud sync: what the boot's read left for each load of the game scene, the ports
// the game's sync needs from the cloud store and the screens (backup file, dialogs, analytics, consent and ads),
// and the settings screen's view of the active game scene's sync. Every call is safe while no game scene is
// active: it does nothing, or answers as a run without a cloud sync would.
class AppCloudSync final : public ICloudSyncActions {
public:
    explicit AppCloudSync(std::function<Game*()> activeGame);

    // The outcome and the document of the last cloud read, taken when the game scene is built.
    static CloudSaveState StateOfLastRead();
    // Fills the cloud store's side of the game's sync ports; the ports live with the game.
    static void FillPorts(Game& game, CloudSyncPorts& ports);

    bool LinkRewardClaimed() const override;
    bool SaveChoicePending() const override;
    bool UploadInProgress() const override;
    void HoldSaveChoice() override;
    void ForgetCloudSyncState() override;
    void ReadCloud(std::function<void(CloudReadResult)> done) override;
    bool ClaimLinkRewardIfPending() override;
    void ForgetLocalProgress() override;
    const FirestoreSaveData* LastCloudSave() const override;
    Engine::DateTime LastCloudSaveTime() const override;
    void ApplySaveChoice(bool keepDevice) override;

private:
    std::function<Game*()> activeGame;
};

} // namespace Kivvy
