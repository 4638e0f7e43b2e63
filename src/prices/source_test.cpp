// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/source_test.h"

#include <cmath>
#include <ctime>

#include "prices/price_sources.h"

namespace velmora {

// Sends one request each to the quotes, spot and ECB clients and hands every outcome to tell,
// which updates that source's health and extends the summary. The quotes service has to come
// first, because tell leaves out the separator for that source alone.
std::string test_price_sources(SourceClients& clients)
{
    clients.start_deadline();
    std::string summary = "Price sources: ";
    auto tell = [&](PriceSource source, long millis, const std::string& error) {
        SourceHealth& health = clients.sources.of(source);
        // An empty error is the only sign of success here, so each failure has to bring a text.
        if (error.empty())
            health.answered(std::time(nullptr), millis);
        else
            health.failed(std::time(nullptr), millis, error);
        if (source != PriceSource::quotes)
            summary += "; ";
        summary += source_name(source);
        summary += error.empty() ? " answered in " + std::to_string(millis) + " ms" : " failed: " + error;
    };

    const QuoteLookup quote = clients.quotes.last_close("GC=F");
    std::string error = quote.ok ? std::string() : quote.error;
    // A lookup can be ok and still hold no price, which counts as a failure in this test.
    if (quote.ok && (!quote.last_close || !std::isfinite(*quote.last_close) || *quote.last_close <= 0))
        error = "GC=F: no usable price";
    tell(PriceSource::quotes, clients.quotes.last_millis(), error);

    // false passes over the cache: a kept answer would say nothing about the service now and would
    // show 0 ms.
    const SpotQuote spot = clients.spot.price("XAU", false);
    tell(PriceSource::spot, clients.spot.last_millis(), spot.ok ? std::string() : spot.error);

    const EcbRates rates = clients.ecb.fetch(kEcbDaily);
    error = rates.ok ? std::string() : rates.error;
    if (rates.ok) {
        std::string why;
        if (!dollar_rates(rates.days.front(), why))
            error = "ECB: " + why;
    }
    tell(PriceSource::ecb, clients.ecb.last_millis(), error);
    return summary;
}

}  // namespace velmora
