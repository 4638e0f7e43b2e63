// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_common.h"
#include "records/record_fields.h"


namespace velmora {

// Goes through the items once, adding up their quantities and counting them by metal type, where
// the position in kinds is also the index in per_kind. An item whose type is missing or not text
// raises only the totals.
ItemCounts count_items(const RecordList& items)
{
    static const char* kinds[] = {"Gold", "Silver", "Platinum", "Palladium", "Copper", "Collectible"};
    ItemCounts counts;
    counts.total = items.size();
    for (const JsonValue& item : items) {
        counts.quantity = counts.quantity + item_quantity(item);
        const JsonValue* type = item.find(fields::metal_type);
        for (size_t k = 0; k < 6; ++k) {
            if (type && type->is_text() && type->as_text() == kinds[k])
                ++counts.per_kind[k];
        }
    }
    return counts;
}

}  // namespace velmora
