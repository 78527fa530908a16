#include "shell/IWalletDialogs.h"

namespace Kivvy {
namespace {
IWalletDialogs* registered = nullptr;
} // namespace

IWalletDialogs* IWalletDialogs::Registered() {
    return registered;
}

void IWalletDialogs::Register(IWalletDialogs* dialogs) {
    registered = dialogs;
}

void IWalletDialogs::Unregister(IWalletDialogs* dialogs) {
    if (registered == dialogs) {
        registered = nullptr;
    }
}

} // namespace Kivvy
