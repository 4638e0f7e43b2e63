// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_data.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace velmora::bench {

// Fills the lists of a synthetic collection from loop indexes alone, with no clock or random
// source, so runs with the same count measure the same records. A second function saves such lists
// under the temporary directory and leaves the process working there, which lets code that opens
// files by relative path find them.
DataLists generate_lists(int item_count)
{
    static const char* metals[] = {"Gold", "Silver", "Platinum", "Palladium", "Copper", "Collectible"};
    static const char* currencies[] = {"NZD", "USD", "AUD", "EUR", "GBP"};
    DataLists lists;
    lists.bullion_items.reserve(static_cast<size_t>(item_count));
    for (int i = 0; i < item_count; ++i) {
        // Different remainders of i mix the fields: i = 7 gives id 8, Silver, AUD, quantity 8,
        // weight 31.1035 + 7 * 0.37 = 33.6935 and price 100 + 7 * 3.1415 = 121.9905.
        JsonValue item = JsonValue::object();
        item.set("id", JsonValue::integer(i + 1));
        item.set("name", JsonValue::text("1 oz " + std::string(metals[i % 6]) + " Coin Edition " + std::to_string(i)));
        item.set("metal_type", JsonValue::text(metals[i % 6]));
        item.set("quantity", JsonValue::integer(1 + i % 10));
        item.set("weight", JsonValue::real(31.1035 + (i % 100) * 0.37));
        item.set("purity", JsonValue::real(i % 3 == 0 ? 0.9999 : 0.999));
        item.set("purchase_price", JsonValue::real(100.0 + (i % 997) * 3.1415));
        item.set("purchase_currency", JsonValue::text(currencies[i % 5]));
        item.set("purchase_date", JsonValue::text("2024-01-15"));
        // One note in four holds a line break and a two-byte UTF-8 letter, so text that needs
        // escaping is measured too.
        item.set("notes", JsonValue::text(i % 4 == 0 ? "Bought at the fair\nwith caf\xC3\xA9 receipt" : ""));
        item.set("date_added", JsonValue::text("2024-01-15 10:30:00"));
        if (i % 5 == 0)
            item.set("invoice", JsonValue::text("invoices/invoice_" + std::to_string(i + 1) + "_20240115_103000.pdf"));
        lists.bullion_items.push_back(std::move(item));
    }
    for (int i = 0; i < 100; ++i) {
        JsonValue snapshot = JsonValue::object();
        // Starting at 10 keeps both fields two digits wide without padding: minutes are 10 or 11,
        // seconds 10 to 59.
        snapshot.set("timestamp", JsonValue::text("2024-01-15 10:" + std::to_string(10 + i / 60) + ":" + std::to_string(10 + i % 50)));
        snapshot.set("gold_price", JsonValue::real(3300.123456 + i));
        snapshot.set("silver_price", JsonValue::real(39.87654 + i * 0.01));
        snapshot.set("platinum_price", JsonValue::real(1567.5 + i));
        snapshot.set("palladium_price", JsonValue::real(1815.0 + i));
        snapshot.set("copper_price", JsonValue::real(6.27 + i * 0.001));
        snapshot.set("currency", JsonValue::text("NZD"));
        lists.price_history.push_back(std::move(snapshot));
    }
    for (int i = 0; i < 50; ++i) {
        JsonValue custom = JsonValue::object();
        custom.set("name", JsonValue::text("Custom " + std::to_string(i)));
        custom.set("metal_type", JsonValue::text("Gold"));
        custom.set("weight", JsonValue::real(31.1));
        custom.set("purity", JsonValue::real(0.9999));
        lists.custom_items.push_back(std::move(custom));
    }
    return lists;
}

std::string write_to_fresh_folder(const DataLists& lists, int item_count)
{
    const auto folder = std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(item_count));
    // The name depends on the count alone, so a repeated call with that count replaces the earlier
    // files.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    // The save is given no folder, so the change of working directory has to come before it.
    if (!save_all_data(DataPaths{}, lists).ok)
        throw std::runtime_error("cannot write benchmark data");
    return folder.string();
}

}  // namespace velmora::bench
