// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "json/json_value.h"
#include "json/number.h"

namespace velmora {

// The Record Sale dialog's fields, as typed.
struct SaleTexts {
    std::string quantity;
    std::string sale_date;  // "YYYY-MM-DD"
    std::string sale_price;  // per piece
    std::string sale_currency;
    std::string sale_fee;  // may be empty
    std::string notes;
};

// The field of a sale a message is about, to be focused for correction.
enum class SaleField { none, quantity, sale_date, sale_price, sale_fee };

struct SaleInput {
    bool ok = false;
    std::string error;  // the message for the first field that does not pass
    SaleField failed = SaleField::none;
    std::int64_t quantity = 0;
    std::string sale_date;
    Number sale_price;
    std::string sale_currency;
    Number sale_fee = Number::of_real(0.0);
    std::string notes;  // trimmed
};

// A price or a fee above this is a typing slip, not a sale.
inline constexpr double kMaxSaleAmount = 1e12;

// Checks the fields in the dialog's order against the holding sold: pieces
// from 1 to those held, a calendar date neither before the purchase date nor
// after today, a price and a fee from 0 to kMaxSaleAmount. Each message
// names its field.
SaleInput parse_sale(const SaleTexts& texts, const JsonValue& item, const std::string& today);

// The question to ask when the fee is larger than the proceeds ("The fee
// (5000.00 NZD) is larger than the proceeds (100.00 NZD). Record it
// anyway?"); none when it is not. Masked (discreet mode), the amounts read
// "•••••".
std::optional<std::string> fee_over_proceeds(const SaleInput& sale, bool masked = false);

// The pieces a holding counts: its quantity when that is a positive whole
// number, 1 when the key is missing, 0 when it is anything else.
std::int64_t pieces_held(const JsonValue& item);

// One greater than the largest sale_id recorded, 1 for the first sale.
std::int64_t next_sale_id(const RecordList& sales);

// The sales of one sale by product share a disposal_id; none for a sale of
// one holding.
std::optional<std::int64_t> disposal_id_of(const JsonValue& sale);
std::int64_t next_disposal_id(const RecordList& sales);
// The places of the sales recorded with the one at sale_index (itself alone
// when it names no disposal), in the list's order.
std::vector<size_t> sales_of_disposal(const RecordList& sales, size_t sale_index);

// The fields the Record Sale dialog fills, each in its place when the
// record has it, else after the others in the file's order.
void set_sale_fields(JsonValue& record, const SaleInput& sale);

// A sale in the file's key order: the holding goes in whole, as it was
// before the sale.
JsonValue new_sale_record(std::int64_t sale_id, const SaleInput& sale, const JsonValue& item, std::time_t recorded);

// An optional dealer fee as typed: empty is none (zero); negative or not
// finite is refused.
struct ParsedFee {
    bool ok = false;
    Number value = Number::of_real(0.0);
    std::string error;
};
ParsedFee parse_fee(const std::string& text);

// What tells one holding from another across its sales, whose ids are
// renumbered: date_added (never empty), name and purchase_date. None for a
// record without a date_added or with one of the three not text.
using HoldingKey = std::tuple<std::string, std::string, std::string>;
std::optional<HoldingKey> holding_key(const JsonValue& record);

// The dealer fee a holding's line cost on top of its price, in its purchase
// currency; 0 without one.
double purchase_fee_of(const JsonValue& item);

// A number of pieces as the record writes its quantity: a real quantity (a
// hand-edited 3.0) stays a real.
JsonValue quantity_like(const JsonValue& record, std::int64_t pieces);

// The dealer fee a sale took with its pieces: the fee its holding had when
// sold, in proportion to the pieces sold; 0 without one.
double fee_share_of_sale(const JsonValue& sale);

// Stores a dealer fee: in its place when the record has one, else after the
// other keys; a fee of zero removes the key.
void set_purchase_fee(JsonValue& record, const Number& fee);

}  // namespace velmora
