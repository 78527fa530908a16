/*
 * Lets a test stand in for the account server and the cloud: a call from the screen is logged by
 * name, its callback is parked, and nothing more happens until the test calls Answer or
 * AnswerRead. The account and reward flags are public fields that the test sets itself, because no
 * call or answer here changes them. Both fakes can share one log vector, so the order of calls
 * across the two ports can be checked.
 */
#pragma once

// Recording fakes of the account and cloud-sync ports for the settings screen's tests. Every call goes into one
// shared log, in order; the asynchronous ones hold their completion until the test answers it.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/IAccountActions.h"
#include "shell/ICloudSyncActions.h"

namespace KivvyTest {

class RecordingAccountActions final : public Kivvy::IAccountActions {
public:
    explicit RecordingAccountActions(std::vector<std::string>& log) : log(log) {}

    bool IsLoggedIn() const override { return loggedIn; }
    bool IsAnonymous() const override { return anonymous; }
    // The id is withheld while signed out, so a test only flips loggedIn and leaves userId alone.
    std::string UserId() const override { return loggedIn ? userId : std::string(); }
    void LinkAccount(Completion done) override { Hold("LinkAccount", std::move(done)); }
    void UnlinkAccount(Completion done) override { Hold("UnlinkAccount", std::move(done)); }
    void DeleteAccount(Completion done) override { Hold("DeleteAccount", std::move(done)); }

    // Answers the oldest held call of that flow: success without a text.
    void Answer(const std::string& flow, const std::optional<std::string>& error = std::nullopt) {
        for (auto it = held.begin(); it != held.end(); ++it) {
            if (it->first == flow) {
                // Moved out and erased before the call: the completion may start another action,
                // whose Hold appends to the vector and would invalidate the iterator.
                Completion done = std::move(it->second);
                held.erase(it);
                done(error);
                return;
            }
        }
        throw std::logic_error("no held " + flow);
    }
    std::size_t HeldCount() const { return held.size(); }

    bool loggedIn = true;
    bool anonymous = true;
    std::string userId = "Kx9fQ2mZr7TbW4nLc8VhJ3pYs1Da";

private:
    void Hold(std::string flow, Completion done) {
        // Logged before the name is moved into the held pair; the other way round would log a
        // moved-from string.
        log.push_back(flow);
        held.emplace_back(std::move(flow), std::move(done));
    }

    // Only a reference, so the vector must outlive the fake.
    std::vector<std::string>& log;
    std::vector<std::pair<std::string, Completion>> held;
};

class RecordingCloudSync final : public Kivvy::ICloudSyncActions {
public:
    explicit RecordingCloudSync(std::vector<std::string>& log) : log(log) {}

    bool LinkRewardClaimed() const override { return linkRewardClaimed; }
    bool SaveChoicePending() const override { return saveChoicePending; }
    bool UploadInProgress() const override { return uploadInProgress; }
    void HoldSaveChoice() override { log.push_back("HoldSaveChoice"); }
    void ForgetCloudSyncState() override { log.push_back("ForgetCloudSyncState"); }
    void ReadCloud(std::function<void(Kivvy::CloudReadResult)> done) override {
        log.push_back("ReadCloud");
        pendingReads.push_back(std::move(done));
    }
    bool ClaimLinkRewardIfPending() override {
        log.push_back("ClaimLinkRewardIfPending");
        // Granting does not set linkRewardClaimed, so a second claim gives the same result.
        return claimGrants;
    }
    void ForgetLocalProgress() override { log.push_back("ForgetLocalProgress"); }
    // Stays null even after a Loaded answer: the outcome of a read and the save data are not tied
    // together here.
    const Kivvy::FirestoreSaveData* LastCloudSave() const override { return nullptr; }
    Engine::DateTime LastCloudSaveTime() const override { return Engine::DateTime::MinValue(); }
    void ApplySaveChoice(bool keepDevice) override {
        log.push_back(keepDevice ? "ApplySaveChoice(device)" : "ApplySaveChoice(cloud)");
    }

    // Ends the oldest held read with this outcome.
    void AnswerRead(Kivvy::CloudReadResult outcome) {
        if (pendingReads.empty()) {
            throw std::logic_error("no held read");
        }
        auto done = std::move(pendingReads.front());
        // Taken off the queue before it runs, since the callback may ask for another read.
        pendingReads.erase(pendingReads.begin());
        done(outcome);
    }

    bool linkRewardClaimed = false;
    bool saveChoicePending = false;
    bool uploadInProgress = false;
    bool claimGrants = true;

private:
    std::vector<std::string>& log;
    std::vector<std::function<void(Kivvy::CloudReadResult)>> pendingReads;
};

} // namespace KivvyTest
