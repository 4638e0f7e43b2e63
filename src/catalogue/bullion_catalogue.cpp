// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/bullion_catalogue.h"
#include "records/record_fields.h"

#include <algorithm>
#include <iterator>

namespace velmora {

// Any type outside the five metals, even an empty or unknown one, is treated as a collectible. Two
// words are needed because the catalogue's category is "Collectibles" while a record's metal_type
// says "Collectible".
std::vector<std::string> offered_item_names(const std::string& metal_type, const RecordList& custom_items)
{
    static const std::string metals[] = {"Gold", "Silver", "Platinum", "Palladium", "Copper"};
    const bool is_metal = std::find(std::begin(metals), std::end(metals), metal_type) != std::end(metals);
    const std::string category = is_metal ? metal_type : "Collectibles";
    const std::string match = is_metal ? metal_type : "Collectible";

    std::vector<std::string> names;
    for (const CatalogueCategory& c : bullion_database()) {
        if (c.name == category)
            names = c.products;
    }
    for (const JsonValue& item : custom_items) {
        // A custom item whose type or name is absent or not text is skipped; the null checks must
        // come before the calls on the pointers.
        const JsonValue* type = item.find(fields::metal_type);
        const JsonValue* name = item.find(fields::name);
        if (type && type->is_text() && type->as_text() == match && name && name->is_text())
            names.emplace_back(name->as_text());
    }
    return names;
}

}  // namespace velmora
