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

struct PriceSources;
struct SourceClients;

// Starts the short-lived workers that ask the quotes service and hands their
// results to the GUI thread, in the order they arrive. A worker gets copies
// of everything it uses and never touches application state; once this
// object is gone, late results are dropped.
class PriceFeed final : public QObject {
    Q_OBJECT
public:
    // sources: shared with every worker; made here when none is given.
    explicit PriceFeed(QObject* parent, std::shared_ptr<PriceSources> sources = {});
    ~PriceFeed() override;

    // Called on the GUI thread with each price result.
    std::function<void(const PriceResult&)> on_result;

    // One worker for the display currency, rate table and daily closes of this moment.
    void start_worker(const CycleRequest& request);
    // One worker fetching the exchange rates; done runs on the GUI thread.
    void start_exchange_rate_worker(const ExchangeRates& rates, std::function<void(const RatesResult&)> done);
    // One worker asking each source once; done gets the summary on the GUI thread.
    void start_source_test(std::function<void(const std::string&)> done);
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
    void start_fetch(std::function<Result(SourceClients&)> fetch, std::function<void(const Result&)> done,
                     const std::function<Result()>& if_no_thread);

public:
    PriceSources& sources() { return *sources_; }

private:
    std::shared_ptr<PriceSources> sources_;
    std::shared_ptr<Mailbox> mailbox_;
};

}  // namespace velmora
