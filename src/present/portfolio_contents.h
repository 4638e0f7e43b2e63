// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "prices/metal_prices.h"
#include "prices/valuation.h"
#include "records/money_format.h"
#include "json/number.h"

namespace velmora {

enum PortfolioColumn {
    ColumnId,
    ColumnType,
    ColumnName,
    ColumnQuantity,
    ColumnWeight,
    ColumnPurity,
    ColumnPurchase,
    ColumnCurrent,
    ColumnGain,
    ColumnInvoice,
    ColumnImage,
    ColumnDateAdded,
    PortfolioColumnCount
};

struct PortfolioColumnSpec {
    const char* heading;  // {symbol} stands for the currency symbol
    int width;
};
extern const std::array<PortfolioColumnSpec, PortfolioColumnCount> kPortfolioColumns;

inline constexpr const char* kIncompleteMark = "⚠️ ";
// Why a metal holding's value is not its metal (Settings).
inline constexpr const char* kAtMarketNote =
    "Its market value, not its fine metal: Settings > Value graded coins at their market value.";
// Before the name of a holding whose stored purchase date is not a day.
inline constexpr const char* kDateProblemMark = "⚠ ";

// Which terms the totals count by, for their tooltips: the History tab
// counts the same holdings on other terms, and says so in turn.
inline constexpr const char* kPortfolioTotalsBasis =
    "Purchase at today's exchange rates, dealer fees not included; the History tab counts each purchase at its own "
    "day's rates with fees. View > Portfolio Summary sets every total side by side with its terms.";

// A row of the Portfolio table: what its values follow. Its texts are made
// when a view shows it, from the record at the row's place and these
// numbers (portfolio_cell), so a collection of any size costs a few dozen
// bytes a row.
struct PortfolioRow {
    // Set for a record that lacks something the table needs; it is shown
    // with the mark, valued at 0, and incomplete_problem says what is missing.
    bool incomplete = false;
    bool loss = false;  // the gain is shown with a minus sign
    bool unknown = false;  // the gain is not a number: neither gain nor loss
    enum class Total : unsigned char { None, Gold, Silver } total = Total::None;  // the metal total it counts in

    // What the value follows (set for a complete record only): the metal and
    // its pure grams, or no metal for a holding worth what it cost.
    std::optional<Metal> metal;
    // Of the ID text, which finds the user's place again after a refresh,
    // and of the ID and name texts: whether a refresh shows the same items.
    std::uint64_t id_hash = 0;
    std::uint64_t identity = 0;
    double pure_grams = 0.0;
    double cost = 0.0;
    double value = 0.0;
    double gain = 0.0;
    bool at_market = false;  // a metal holding worth its market value (Settings)
    Number quantity = Number::of_integer(0);  // counted in the total quantity; 0 when not known
};

// The text of a cell of the row made from item: the money columns from the
// row's numbers, the others from the record.
std::string portfolio_cell(const JsonValue& item, const PortfolioRow& row, int column, const MoneyFormat& money);

// What an incomplete record lacks, as its row's tooltip says it.
std::string incomplete_problem(const JsonValue& item);

struct PortfolioContents {
    std::vector<PortfolioRow> rows;
    MoneyFormat money;  // how the money texts read
    std::string total_purchase;
    std::string total_current;
    std::string total_gain;
    bool total_gain_negative = false;  // NaN counts as negative: it is no gain
    bool total_gain_unknown = false;   // not a number: shown in the neutral colour
    std::string gold_total;
    std::string silver_total;
    std::string item_count;
    std::string stats;
    std::string status;
    size_t incomplete_count = 0;
    Number total_quantity = Number::of_integer(0);
};

struct PortfolioInputs {
    const RecordList& items;
    const MetalPrices& prices;
    const std::string& display_currency;
    const ExchangeRates& rates;
    MoneyFormat money;
    MarketRule rule = MarketRule::collectibles_only;
};

// What the Portfolio table, its totals, the counts label and the status line
// show for the collection at the given prices.
PortfolioContents build_portfolio_contents(const PortfolioInputs& in);

// The row of one holding: its valuation and what the table needs of it.
PortfolioRow portfolio_row(const JsonValue& item, const PortfolioInputs& in);

// The ID texts of the rows from first on were renumbered: their identities follow.
void renew_identities(std::vector<PortfolioRow>& rows, const RecordList& items, size_t first);

// Values the rows again at new prices, in place: what a price cycle changes.
void revalue_rows(std::vector<PortfolioRow>& rows, const MetalPrices& prices);

// The totals, counts and status line of the rows, into contents (whose rows
// may be held elsewhere).
void summarise_rows(const std::vector<PortfolioRow>& rows, const MoneyFormat& money, PortfolioContents& contents);

std::string portfolio_heading(int column, const MoneyFormat& money);

// The item a table row stands for: the first whose id shows as the row's ID
// text, in collection order.
std::optional<size_t> find_item_by_row_id(const RecordList& items, const std::string& row_id);

}  // namespace velmora
