// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/data_files.h"

namespace velmora::test {

// A large collection, custom items and history, marked by one letter so
// that two versions differ in every file.
inline DataLists crash_collection(char mark)
{
    DataLists lists;
    for (int i = 0; i < 3000; ++i) {
        JsonValue item = JsonValue::object();
        item.set("id", JsonValue::integer(i + 1));
        item.set("name", JsonValue::text(std::string("Coin ") + mark + std::to_string(i)));
        item.set("weight", JsonValue::real(31.1 + i));
        lists.bullion_items.push_back(std::move(item));
    }
    for (int i = 0; i < 100; ++i) {
        JsonValue custom = JsonValue::object();
        custom.set("name", JsonValue::text(std::string("Custom ") + mark + std::to_string(i)));
        lists.custom_items.push_back(custom);
        JsonValue snapshot = JsonValue::object();
        snapshot.set("timestamp", JsonValue::text(std::string("2024-01-01 00:00:0") + (mark == 'A' ? '1' : '2')));
        snapshot.set("gold_price", JsonValue::real(3000.5 + i));
        lists.price_history.push_back(snapshot);
    }
    return lists;
}

}  // namespace velmora::test
