#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace KivvyTest {

// A node that writes each lifecycle hook it receives into a shared log ("Name Hook"), and runs an optional
// action on Update.
class RecordingNode : public Engine::Node {
public:
    RecordingNode(std::string name, std::vector<std::string>& log) : Node(std::move(name)), log(&log) {}

    std::function<void(RecordingNode&)> onUpdate;

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<RecordingNode>(*this); }
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override {
        Record("Update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const char* hook) { log->push_back(Name() + " " + hook); }

    std::vector<std::string>* log;
};

} // namespace KivvyTest
