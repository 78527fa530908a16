/*
 * Holds one non-owning receiver: a later registration replaces the earlier, whose own late
 * unregistration then changes nothing.
 */
#include "shell/IWalletAnalytics.h"

namespace Kivvy {
namespace {
IWalletAnalytics* registered = nullptr;
} // namespace

IWalletAnalytics* IWalletAnalytics::Registered() {
    return registered;
}

void IWalletAnalytics::Register(IWalletAnalytics* analytics) {
    registered = analytics;
}

void IWalletAnalytics::Unregister(IWalletAnalytics* analytics) {
    if (registered == analytics) {
        registered = nullptr;
    }
}

} // namespace Kivvy
