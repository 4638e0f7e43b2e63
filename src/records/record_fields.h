// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "json/json_shape.h"

namespace velmora::fields {

// The keys of holdings and sales that views, figures and reports read for
// every record: each found at the place its record's shape keeps.
extern const JsonField id;
extern const JsonField name;
extern const JsonField metal_type;
extern const JsonField quantity;
extern const JsonField weight;
extern const JsonField purity;
extern const JsonField purchase_price;
extern const JsonField purchase_currency;
extern const JsonField purchase_date;
extern const JsonField purchase_fee;
extern const JsonField notes;
extern const JsonField date_added;
extern const JsonField invoice;
extern const JsonField image;
extern const JsonField numismatic_value;
extern const JsonField numismatic_currency;
extern const JsonField grading_service;
extern const JsonField grade;
extern const JsonField cert_number;
extern const JsonField item;
extern const JsonField sale_id;
extern const JsonField sale_date;
extern const JsonField sale_price;
extern const JsonField sale_currency;
extern const JsonField sale_fee;
extern const JsonField location_id;

}  // namespace velmora::fields
