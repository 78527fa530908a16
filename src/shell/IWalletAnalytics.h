#pragma once

#include <string_view>

#include "shell/AnalyticsSourceSink.h"

namespace Kivvy {

class Currency;

// Where the wallet reports its changes: the analytics service registers itself; with none, nothing is reported.
class IWalletAnalytics {
public:
    virtual ~IWalletAnalytics() = default;

    // Every gain, also of a zero amount.
    virtual void LogCurrencyReceived(const Currency& currency, Analytics::Source source, std::string_view sourceId) = 0;
    // Every successful spend.
    virtual void LogCurrencyUsed(const Currency& currency, Analytics::Sink sink, std::string_view sinkId) = 0;

    static IWalletAnalytics* Registered();
    static void Register(IWalletAnalytics* analytics);
    // Unregisters only when the given one is the registered one.
    static void Unregister(IWalletAnalytics* analytics);
};

} // namespace Kivvy
