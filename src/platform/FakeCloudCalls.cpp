/*
 * Picks the reply for each new call and later ends the waiting ones, either by hand or by a clock
 * that moves only in Advance. ReleaseHeld, FailHeld and Advance share Finish and differ in which
 * calls they select and whether they pass an error.
 */
#include "platform/FakeCloudCalls.h"

namespace Platform {

FakeReply FakeCloudCalls::NextReply(const std::string& operation) {
    if (auto queued = next.find(operation); queued != next.end() && !queued->second.empty()) {
        FakeReply reply = queued->second.front();
        queued->second.pop_front();
        return reply;
    }
    if (auto found = standing.find(operation); found != standing.end()) {
        return found->second;
    }
    return FakeReply::Complete();
}

void FakeCloudCalls::Finish(const std::function<bool(const Waiting&)>& due, const CloudError* error) {
    std::vector<Waiting> ending;
    std::vector<Waiting> staying;
    for (Waiting& call : waiting) {
        (due(call) ? ending : staying).push_back(std::move(call));
    }
    // Kept before any completion runs: a continuation may make new calls.
    waiting = std::move(staying);
    for (const Waiting& call : ending) {
        if (error != nullptr) {
            call.fail(*error);
        } else {
            call.succeed();
        }
    }
}

void FakeCloudCalls::ReleaseHeld() {
    Finish([](const Waiting& call) { return call.held; }, nullptr);
}

void FakeCloudCalls::FailHeld(const CloudError& error) {
    Finish([](const Waiting& call) { return call.held; }, &error);
}

void FakeCloudCalls::Advance(double seconds) {
    now += seconds;
    // A delay of 2 seconds requested at time 1 is due at 3: Advance(1) leaves it waiting, a second
    // Advance(1) completes it.
    Finish([this](const Waiting& call) { return !call.held && call.dueAt <= now; }, nullptr);
}

} // namespace Platform
