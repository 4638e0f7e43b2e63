// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

#include "prices/ecb_rates.h"
#include "prices/quote_guard.h"
#include "prices/quotes_client.h"
#include "prices/source_health.h"
#include "prices/spot_client.h"

namespace velmora {

// The sources in the order they are tried: metals from the quotes service,
// then the spot service; rates from the quotes service, then the ECB.
enum class PriceSource { quotes, spot, ecb };
inline constexpr std::array<PriceSource, 3> kPriceSources = {PriceSource::quotes, PriceSource::spot, PriceSource::ecb};
// How labels and tooltips name them.
inline constexpr std::array<const char*, 3> kPriceSourceNames = {"quotes service", "spot price service",
                                                                 "ECB reference rates"};
inline const char* source_name(PriceSource source) { return kPriceSourceNames[static_cast<size_t>(source)]; }
// The key of each in settings.json.
inline constexpr std::array<const char*, 3> kPriceSourceKeys = {"quotes", "spot", "ecb"};

// What every worker shares and the application keeps for its whole run:
// the addresses, each source's health, the spot answers of the last 30
// seconds and the judge of every quote.
struct PriceSources {
    std::string quotes_url = quotes_base_url();
    std::string spot_url = spot_base_url();
    std::string ecb_url = ecb_base_url();
    std::array<SourceHealth, 3> health;
    SpotCache spot_cache;
    QuoteGuard guard;
    HttpTimeouts timeouts;

    SourceHealth& of(PriceSource source) { return health[static_cast<size_t>(source)]; }
};

// One worker's clients over the shared sources, one connection each.
struct SourceClients {
    explicit SourceClients(PriceSources& shared)
        : sources(shared),
          quotes(shared.quotes_url, shared.of(PriceSource::quotes).rate_limit(), shared.timeouts),
          spot(shared.spot_url, shared.spot_cache, shared.timeouts),
          ecb(shared.ecb_url, shared.timeouts)
    {
    }
    // From now on, every request of this worker ends within one time-out.
    // The first source has three quarters of it, so that a time-out there
    // still leaves the next one time to answer.
    void start_deadline()
    {
        const auto now = std::chrono::steady_clock::now();
        const std::chrono::milliseconds budget(sources.timeouts.total_seconds * 1000);
        quotes.set_deadline(now + budget * 3 / 4);
        spot.set_deadline(now + budget);
        ecb.set_deadline(now + budget);
    }

    PriceSources& sources;
    QuotesClient quotes;
    SpotClient spot;
    EcbClient ecb;
};

}  // namespace velmora
