// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/price_feed.h"

#include <QMetaObject>

#include <mutex>
#include <system_error>
#include <thread>

#include "prices/quotes_client.h"
#include "prices/rate_limit.h"
#include "store/console.h"

namespace velmora {

// Where workers post their results. The feed clears the receiver when it is
// destroyed; the lock makes that and a post exclude each other.
struct PriceFeed::Mailbox {
    std::mutex mutex;
    PriceFeed* receiver = nullptr;

    void post(std::function<void()> call)
    {
        const std::lock_guard lock(mutex);
        if (receiver)
            QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
    }
};

PriceFeed::PriceFeed(std::string base_url, QObject* parent)
    : QObject(parent),
      base_url_(std::move(base_url)),
      rate_limit_(std::make_shared<RateLimit>()),
      mailbox_(std::make_shared<Mailbox>())
{
    mailbox_->receiver = this;
}

PriceFeed::~PriceFeed()
{
    const std::lock_guard lock(mailbox_->mutex);
    mailbox_->receiver = nullptr;
}

void PriceFeed::run_detached(std::function<void()> work, const std::function<void()>& if_no_thread)
{
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error& error) {
        print_line(std::string("Error getting prices: cannot start a worker: ") + error.what());
        if_no_thread();
    }
}

void PriceFeed::start_worker(const std::string& currency, const ExchangeRates& rates)
{
    auto deliver = [this](const PriceResult& result) {
        if (on_result)
            on_result(result);
    };
    auto work = [mailbox = mailbox_, rate_limit = rate_limit_, url = base_url_, rates, currency, deliver] {
        QuotesClient client(url, *rate_limit);
        PriceResult result = fetch_prices(client, currency, rates);
        mailbox->post([deliver, result] { deliver(result); });
    };
    run_detached(std::move(work), [&] {
        PriceResult fallback = fallback_result(currency, rates);
        mailbox_->post([deliver, fallback] { deliver(fallback); });
    });
}

void PriceFeed::start_exchange_rate_worker(const ExchangeRates& rates, std::function<void(const RatesResult&)> done)
{
    auto work = [mailbox = mailbox_, rate_limit = rate_limit_, url = base_url_, rates, done] {
        QuotesClient client(url, *rate_limit);
        RatesResult result = fetch_exchange_rates(client, rates);
        mailbox->post([done, result] { done(result); });
    };
    run_detached(std::move(work), [&] {
        RatesResult failed;
        failed.error = "cannot start a worker";
        mailbox_->post([done, failed] { done(failed); });
    });
}

void PriceFeed::start_archive_worker(const DailyArchive& archive, const std::string& range,
                                     std::function<void(const ArchiveFetch&)> done)
{
    auto work = [mailbox = mailbox_, rate_limit = rate_limit_, url = base_url_, archive, range, done] {
        QuotesClient client(url, *rate_limit);
        auto fetched = std::make_shared<const ArchiveFetch>(fetch_archive(client, archive, range));
        mailbox->post([done, fetched] { done(*fetched); });
    };
    run_detached(std::move(work), [&] {
        auto failed = std::make_shared<ArchiveFetch>();
        failed->error = "cannot start a worker";
        mailbox_->post([done, failed] { done(*failed); });
    });
}

}  // namespace velmora
