// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "prices/archive_fetch.h"
#include "prices/exchange_rate_fetch.h"
#include "prices/price_fetch.h"

namespace velmora {

class QuotesClient;
class RateLimit;

// Starts the short-lived workers that ask the quotes service and hands their
// results to the GUI thread, in the order they arrive. A worker gets copies
// of everything it uses and never touches application state; once this
// object is gone, late results are dropped.
class PriceFeed final : public QObject {
    Q_OBJECT
public:
    PriceFeed(std::string base_url, QObject* parent);
    ~PriceFeed() override;

    // Called on the GUI thread with each price result.
    std::function<void(const PriceResult&)> on_result;

    // One worker for the display currency and rate table of this moment.
    // With rates_first, it fetches the exchange rates before the prices.
    void start_worker(const std::string& currency, const ExchangeRates& rates, bool rates_first = false);
    // One worker fetching the exchange rates; done runs on the GUI thread.
    void start_exchange_rate_worker(const ExchangeRates& rates, std::function<void(const RatesResult&)> done);
    // One worker asking for the range of daily closes of every archive
    // symbol, merged into a copy of the archive; done runs on the GUI thread.
    void start_archive_worker(const DailyArchive& archive, const std::string& range, const DayBounds& bounds,
                              std::function<void(const ArchiveFetch&)> done);

private:
    struct Mailbox;
    // Runs fetch on a detached worker with its own client and posts its result
    // to done on the GUI thread; when no thread can be started, what
    // if_no_thread gives is posted instead.
    template <typename Result>
    void start_fetch(std::function<Result(QuotesClient&)> fetch, std::function<void(const Result&)> done,
                     const std::function<Result()>& if_no_thread);

    std::string base_url_;
    std::shared_ptr<RateLimit> rate_limit_;
    std::shared_ptr<Mailbox> mailbox_;
};

}  // namespace velmora
