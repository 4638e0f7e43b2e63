// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "json/json_value.h"

namespace velmora {

inline constexpr const char* kMetalTypes[] = {"Gold", "Silver", "Platinum", "Palladium", "Copper", "Collectible"};

struct CatalogueCategory {
    std::string name;  // a metal, or "Collectibles" for the collectibles
    std::vector<std::string> products;
};

// The built-in catalogue: six categories of product names, in order.
const std::vector<CatalogueCategory>& bullion_database();

// The names offered for a metal type: its category's products in catalogue
// order, then the names of custom items whose metal_type is exactly that
// metal ("Collectible" for the collectibles), in their order. Nothing is
// sorted or de-duplicated.
std::vector<std::string> offered_item_names(const std::string& metal_type, const RecordList& custom_items);

}  // namespace velmora
