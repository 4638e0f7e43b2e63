// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/price_feed.h"

#include <QMetaObject>

#include <mutex>
#include <system_error>
#include <thread>

#include "prices/price_sources.h"
#include "prices/source_test.h"
#include "files/console.h"

namespace velmora {

// Where workers post their results. The feed clears the receiver when it is
// destroyed; the lock makes that and a post exclude each other.
struct PriceFeed::Mailbox {
    std::mutex mutex;
    PriceFeed* receiver = nullptr;

    // The check and the queueing share one lock hold, so the receiver cannot be destroyed between
    // them. Queued delivery moves the call from the worker to the receiver's own thread, and Qt
    // discards calls still queued for an object that is destroyed.
    void post(std::function<void()> call)
    {
        const std::lock_guard lock(mutex);
        if (receiver)
            QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
    }
};

PriceFeed::PriceFeed(QObject* parent, std::shared_ptr<PriceSources> sources)
    : QObject(parent),
      sources_(sources ? std::move(sources) : std::make_shared<PriceSources>()),
      mailbox_(std::make_shared<Mailbox>())
{
    mailbox_->receiver = this;
}

// The lock is released at the end of this body, before mailbox_ is let go. Workers still running
// keep the mailbox alive through their own shared pointer and find receiver null.
PriceFeed::~PriceFeed()
{
    const std::lock_guard lock(mailbox_->mutex);
    mailbox_->receiver = nullptr;
}

// The worker's closures hold the sources and the mailbox by shared pointer and never this, so a
// fetch may outlast the feed.
template <typename Result>
void PriceFeed::start_fetch(std::function<Result(SourceClients&)> fetch, std::function<void(const Result&)> done,
                            const std::function<Result()>& if_no_thread)
{
    // The result travels shared, so that a large one is never copied on its way.
    auto deliver = [mailbox = mailbox_, done = std::move(done)](Result result) {
        mailbox->post([done, shared = std::make_shared<const Result>(std::move(result))] { done(*shared); });
    };
    auto work = [sources = sources_, fetch = std::move(fetch), deliver] {
        SourceClients clients(*sources);
        deliver(fetch(clients));
    };
    try {
        // work holds its own copy of deliver, so deliver is still usable below although work was
        // moved from.
        std::thread(std::move(work)).detach();
    } catch (const std::system_error& error) {
        print_line(std::string("Error getting prices: cannot start a worker: ") + error.what());
        // The substitute takes the same queued path, so done runs later from the event loop and
        // not inside this call. if_no_thread itself runs before start_fetch returns, which is why
        // callers may capture by reference in it.
        deliver(if_no_thread());
    }
}

void PriceFeed::start_worker(const CycleRequest& request)
{
    start_fetch<PriceResult>(
        [request](SourceClients& clients) { return fetch_prices(clients, request); },
        [this](const PriceResult& result) {
            // on_result is read when the result arrives, so a handler set after the worker started
            // still gets it.
            if (on_result)
                on_result(result);
        },
        [&] { return fallback_result(request.currency, request.rates); });
}

namespace {

// Result needs a default constructor and an error member that takes text.
template <typename Result>
Result not_started()
{
    Result failed;
    failed.error = "cannot start a worker";
    return failed;
}

}  // namespace

void PriceFeed::start_exchange_rate_worker(const ExchangeRates& rates, std::function<void(const RatesResult&)> done)
{
    start_fetch<RatesResult>([rates](SourceClients& clients) { return fetch_rates_with_failover(clients, rates); },
                             std::move(done), not_started<RatesResult>);
}

void PriceFeed::start_source_test(std::function<void(const std::string&)> done)
{
    start_fetch<std::string>([](SourceClients& clients) { return test_price_sources(clients); }, std::move(done),
                             [] { return std::string("Price sources: cannot start a worker"); });
}

void PriceFeed::start_archive_worker(const DailyArchive& archive, const std::string& range, const DayBounds& bounds,
                                     std::function<void(const ArchiveFetch&)> done)
{
    start_fetch<ArchiveFetch>([archive, range, bounds](SourceClients& clients) {
        return fetch_archive(clients, archive, range, bounds);
    },
                              std::move(done), not_started<ArchiveFetch>);
}

}  // namespace velmora
