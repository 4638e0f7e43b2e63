// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ledger/holding_cost.h"
#include "prices/currency.h"
#include "records/daily_archive.h"

namespace velmora {

// How a sale of a product across its purchases says which pieces went.
enum class CostMethod { FirstInFirstOut, HighestCostFirst, AverageCost, ChosenByHand };
inline constexpr std::array<CostMethod, 4> kCostMethods = {CostMethod::FirstInFirstOut, CostMethod::HighestCostFirst,
                                                           CostMethod::AverageCost, CostMethod::ChosenByHand};
// "First in, first out", "Highest cost first", "Average cost", "Chosen by hand".
const char* cost_method_label(CostMethod method);
// As a sale's cost_method says it: "fifo", "highest_cost", "average", "by_hand".
const char* cost_method_key(CostMethod method);
std::optional<CostMethod> cost_method_of_key(std::string_view key);

// A product: the same name, metal, weight and purity, across holdings and
// locations.
struct Product {
    std::string name, metal;
    double weight = 0, purity = 0;
    bool operator==(const Product&) const = default;
};
std::optional<Product> product_of(const JsonValue& item);

// Each product held, with its pieces, in the order first met.
struct HeldProduct {
    Product product;
    std::int64_t pieces = 0;
    size_t holdings = 0;
};
std::vector<HeldProduct> products_held(const RecordList& items);

// One purchase of a product: a holding, its pieces and what each cost as
// paid (its price and its share of the dealer fee, at the purchase day's
// rate), in the display currency.
struct Lot {
    size_t index = 0;  // in the holdings
    std::int64_t pieces = 0;
    std::string purchase_date;  // "" when unknown
    DatedAmount cost_per_piece;
    bool exempt = false;  // tax_exempt: its gains are exempt from capital gains tax
};
// The product's holdings in the order they are listed.
std::vector<Lot> lots_of(const RecordList& items, const Product& product, const DailyArchive& archive,
                         const std::string& display_currency, const ExchangeRates& rates);

// What a disposal takes from one holding.
struct Take {
    size_t index = 0;  // the holding
    std::int64_t pieces = 0;
    double cost = 0;      // display currency
    double proceeds = 0;  // price × pieces, display currency
    double fee = 0;       // its share of the sale fee, display currency
    double gain() const { return proceeds - fee - cost; }
    bool estimated = false;  // a rate of the cost was estimated
};

struct DisposalPlan {
    std::optional<std::string> error;
    CostMethod method = CostMethod::FirstInFirstOut;
    std::vector<Take> takes;  // in the order taken
    double average_cost = 0;  // per piece, pooled over every purchase (Average cost)
    double cost = 0, proceeds = 0, fee = 0;
    double gain() const { return proceeds - fee - cost; }
};

// What a sale of pieces at a price per piece (and a fee for the whole sale,
// both in the display currency) takes under a method: first in, first out
// by purchase day (then list order); the highest cost per piece first;
// average cost, every piece at the product's pooled cost, the pieces taken
// first in, first out; or by_hand, pieces per lot in the lots' order. The
// fee is divided in proportion to the pieces, the last take given what the
// others leave, so the shares add up to it exactly.
DisposalPlan plan_disposal(const std::vector<Lot>& lots, std::int64_t pieces, double price, double fee,
                           CostMethod method, const std::vector<std::int64_t>& by_hand = {});

// A fee divided in proportion to pieces; the shares add up to fee exactly.
std::vector<double> fee_shares(double fee, const std::vector<std::int64_t>& pieces);

}  // namespace velmora
