// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/record_fields.h"

namespace velmora::fields {

// Gives the shared JSON keys of holdings and sales their spelling, one constant per key. Stored
// records contain these very strings, so changing one cuts off values saved under the old key.
// Some callers spell a key as plain text, as set_location does when removing "location_id", and
// must change with it.
const JsonField id("id");
const JsonField name("name");
const JsonField metal_type("metal_type");
const JsonField quantity("quantity");
const JsonField weight("weight");
const JsonField purity("purity");
const JsonField purchase_price("purchase_price");
const JsonField purchase_currency("purchase_currency");
const JsonField purchase_date("purchase_date");
const JsonField purchase_fee("purchase_fee");
const JsonField notes("notes");
const JsonField date_added("date_added");
const JsonField invoice("invoice");
const JsonField image("image");
const JsonField numismatic_value("numismatic_value");
const JsonField numismatic_currency("numismatic_currency");
const JsonField grading_service("grading_service");
const JsonField grade("grade");
const JsonField cert_number("cert_number");
// In a sale, this holds a whole holding record.
const JsonField item("item");
const JsonField sale_id("sale_id");
const JsonField sale_date("sale_date");
const JsonField sale_price("sale_price");
const JsonField sale_currency("sale_currency");
const JsonField sale_fee("sale_fee");
const JsonField location_id("location_id");

}  // namespace velmora::fields
