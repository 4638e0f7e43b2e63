// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "prices/price_fetch.h"

namespace velmora {

class RateLimit;

// Starts the short-lived price workers and hands their results to the GUI
// thread, in the order they arrive. A worker never touches application
// state; once this object is gone, late results are dropped.
class PriceFeed final : public QObject {
    Q_OBJECT
public:
    PriceFeed(std::string base_url, ExchangeRates rates, QObject* parent);
    ~PriceFeed() override;

    // Called on the GUI thread with each result.
    std::function<void(const PriceResult&)> on_result;

    // Starts one detached worker for the display currency of this moment.
    void start_worker(const std::string& currency);

private:
    struct Mailbox;
    void deliver(const PriceResult& result);

    std::string base_url_;
    ExchangeRates rates_;
    std::shared_ptr<RateLimit> rate_limit_;
    std::shared_ptr<Mailbox> mailbox_;
};

}  // namespace velmora
