#pragma once

#include <utility>
#include <vector>

namespace Engine {

// An authored float curve: straight lines between keys, flat before the first key and after the last.
// An empty curve gives 0.
class Curve {
public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
    };

    Curve() = default;
    // Keys in ascending time; a key whose time is not above the previous one is a content error the loader rejects.
    explicit Curve(std::vector<Key> keys) : keys(std::move(keys)) {}

    float Evaluate(float time) const {
        if (keys.empty()) {
            return 0.0f;
        }
        if (!(time > keys.front().time)) {
            return keys.front().value;
        }
        for (std::size_t i = 1; i < keys.size(); ++i) {
            const Key& right = keys[i];
            if (time <= right.time) {
                const Key& left = keys[i - 1];
                const float span = right.time - left.time;
                if (!(span > 0.0f)) {
                    return right.value;
                }
                return left.value + (right.value - left.value) * ((time - left.time) / span);
            }
        }
        return keys.back().value;
    }

    const std::vector<Key>& Keys() const { return keys; }

private:
    std::vector<Key> keys;
};

} // namespace Engine
