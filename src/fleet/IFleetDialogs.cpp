#include "fleet/IFleetDialogs.h"

#include "engine/core/Log.h"

namespace Kivvy {
namespace {

class LoggedDialogs final : public IFleetDialogs {
public:
    void TextDialog(const std::string& header, const std::string& text) override {
        Engine::Log::Info("[IFleetDialogs] " + header + ": " + text);
    }
    void CenteredTextDialog(const std::string& header, const std::string& text) override {
        Engine::Log::Info("[IFleetDialogs] " + header + ": " + text);
    }
};

IFleetDialogs* registered = nullptr;

} // namespace

IFleetDialogs& IFleetDialogs::Current() {
    static LoggedDialogs logged;
    return registered != nullptr ? *registered : logged;
}

void IFleetDialogs::Register(IFleetDialogs* dialogs) {
    registered = dialogs;
}

void IFleetDialogs::Unregister(IFleetDialogs* dialogs) {
    if (registered == dialogs) {
        registered = nullptr;
    }
}

} // namespace Kivvy
