#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/CloudOutcome.h"

namespace Platform {

// How a call of a fake cloud service ends.
struct FakeReply {
    enum class Kind { Complete, Fail, Hold, Delay };

    static FakeReply Complete() { return {}; }
    static FakeReply Fail(CloudError error) { return {Kind::Fail, std::move(error), 0}; }
    static FakeReply Hold() { return {Kind::Hold, {}, 0}; }
    static FakeReply Delay(double seconds) { return {Kind::Delay, {}, seconds}; }

    Kind kind = Kind::Complete;
    CloudError error;
    double delaySeconds = 0;
};

// The scripted end of the fake cloud services' calls: each operation answers with its next queued reply, else
// its standing one, else at once. A call's effect happens when it completes, so a held write is not on the
// server until it is released. Every call is recorded.
class FakeCloudCalls {
public:
    template <class T>
    CloudOperation<T> Answer(const std::string& operation, const std::string& record,
                             std::function<CloudOutcome<T>()> succeed) {
        calls.push_back(record.empty() ? operation : operation + " " + record);
        const FakeReply reply = NextReply(operation);
        if (reply.kind == FakeReply::Kind::Complete) {
            return CompletedCloudOperation<T>(succeed());
        }
        if (reply.kind == FakeReply::Kind::Fail) {
            return CompletedCloudOperation<T>(reply.error);
        }
        CloudCompletion<T> completion;
        waiting.push_back(
            Waiting{[completion, succeed] { completion.Complete(succeed()); },
                    [completion](const CloudError& error) { completion.Complete(CloudOutcome<T>(error)); },
                    reply.kind == FakeReply::Kind::Hold, now + reply.delaySeconds});
        return completion.Operation();
    }

    // Ends the held calls as they would have ended, or with the error.
    void ReleaseHeld();
    void FailHeld(const CloudError& error);
    // Time passes for the delayed calls; those due complete, in the order they were made.
    void Advance(double seconds);
    std::size_t WaitingCount() const { return waiting.size(); }

    std::vector<std::string> calls;
    std::map<std::string, std::deque<FakeReply>, std::less<>> next; // used once each, in order
    std::map<std::string, FakeReply, std::less<>> standing;

private:
    struct Waiting {
        std::function<void()> succeed;
        std::function<void(const CloudError&)> fail;
        bool held = false;
        double dueAt = 0;
    };
    FakeReply NextReply(const std::string& operation);
    void Finish(const std::function<bool(const Waiting&)>& due, const CloudError* error);

    std::vector<Waiting> waiting;
    double now = 0;
};

} // namespace Platform
