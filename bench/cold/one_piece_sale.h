// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/sale_record.h"

namespace velmora::bench {

// The sale the cold benchmarks record: one piece at NZD 2,600 on 1 December 2026.
inline SaleInput one_piece_sale()
{
    SaleInput sale;
    sale.ok = true;
    sale.quantity = 1;
    sale.sale_date = "2026-12-01";
    sale.sale_price = Number::of_real(2600);
    sale.sale_currency = "NZD";
    return sale;
}

}  // namespace velmora::bench
