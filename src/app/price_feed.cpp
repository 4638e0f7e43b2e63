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

    void post(const PriceResult& result)
    {
        const std::lock_guard lock(mutex);
        if (!receiver)
            return;
        PriceFeed* feed = receiver;
        QMetaObject::invokeMethod(feed, [feed, result] { feed->deliver(result); }, Qt::QueuedConnection);
    }
};

PriceFeed::PriceFeed(std::string base_url, ExchangeRates rates, QObject* parent)
    : QObject(parent),
      base_url_(std::move(base_url)),
      rates_(std::move(rates)),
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

void PriceFeed::start_worker(const std::string& currency)
{
    auto work = [mailbox = mailbox_, rate_limit = rate_limit_, url = base_url_, rates = rates_, currency] {
        QuotesClient client(url, *rate_limit);
        mailbox->post(fetch_prices(client, currency, rates));
    };
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error& error) {
        print_line(std::string("Error getting prices: cannot start a worker: ") + error.what());
        mailbox_->post(fallback_result(currency, rates_));
    }
}

void PriceFeed::deliver(const PriceResult& result)
{
    if (on_result)
        on_result(result);
}

}  // namespace velmora
