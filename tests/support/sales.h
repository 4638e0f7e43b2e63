// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "files/data_files.h"
#include "records/sale_record.h"

namespace velmora::test {

// A checked sale of some pieces at a price per piece in NZD, on 1 December 2026.
inline SaleInput nzd_sale(std::int64_t pieces, double price)
{
    SaleInput sale;
    sale.ok = true;
    sale.quantity = pieces;
    sale.sale_date = "2026-12-01";
    sale.sale_price = Number::of_real(price);
    sale.sale_currency = "NZD";
    return sale;
}

// The dealer fee as the holdings and the sales' shares count it.
inline double fee_accounted(const DataLists& lists)
{
    double fee = 0;
    for (const JsonValue& item : lists.bullion_items)
        fee += purchase_fee_of(item);
    for (const JsonValue& sale : lists.sales) {
        const JsonValue& item = *sale.find("item");
        fee += purchase_fee_of(item) * static_cast<double>(sale.find("quantity")->as_integer()) /
               static_cast<double>(pieces_held(item));
    }
    return fee;
}

// Pieces held plus pieces sold: what was bought, whatever was sold or undone.
inline std::int64_t pieces_accounted(const DataLists& lists)
{
    std::int64_t pieces = 0;
    for (const JsonValue& item : lists.bullion_items)
        pieces += pieces_held(item);
    for (const JsonValue& sale : lists.sales)
        pieces += sale.find("quantity")->as_integer();
    return pieces;
}

}  // namespace velmora::test
