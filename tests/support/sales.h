// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "store/sale_record.h"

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

}  // namespace velmora::test
