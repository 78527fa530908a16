#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/StoreService.h"

namespace Engine {
class PreferenceStore;
}

namespace Platform {

// The desktop build's store: a local test store that charges nothing. Each purchase asks the player through the
// given question (true: buy); pending deliveries are kept in the preference store until acknowledged.
class LocalTestStoreService final : public StoreService {
public:
    static constexpr const char* PENDING_KEY = "localTestStorePending";

    using Ask = std::function<void(const std::string& question, std::function<void(bool)> answer)>;

    LocalTestStoreService(Engine::PreferenceStore& preferences, std::vector<StoreProduct> catalogue, Ask ask);

    const std::vector<StoreProduct>& Catalogue() const override { return catalogue; }
    void Purchase(const std::string& productId) override;
    std::vector<std::string> PendingDeliveries() const override;
    void Acknowledge(const std::string& productId) override;

private:
    void WritePending(const std::vector<std::string>& pending);

    Engine::PreferenceStore& preferences;
    std::vector<StoreProduct> catalogue;
    Ask ask;
};

} // namespace Platform
