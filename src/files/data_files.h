// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "files/file_io.h"
#include "json/json_value.h"

namespace velmora {

// Names of the data files and folders, relative to the working directory.
struct DataPaths {
    std::string filename = "bullion_collection.json";
    std::string custom_items_file = "custom_items.json";
    std::string price_history_file = "price_history.json";
    std::string daily_prices_file = "daily_prices.json";
    std::string sales_file = "sales.json";
    std::string locations_file = "locations.json";
    std::string settings_file = "settings.json";
    std::string invoices_dir = "invoices";
    std::string backup_dir = "backups";
    std::string images_dir = "item_images";
    // Names the files of a change of several that is being put in place.
    std::string commit_file = ".velmora-commit.json";

    // The data files in load, save and backup order.
    std::vector<std::string> data_files() const
    {
        return {filename, custom_items_file, price_history_file, sales_file, locations_file};
    }
    // What a backup copies: the data files, then the daily price archive.
    std::vector<std::string> backup_files() const
    {
        return {filename, custom_items_file, price_history_file, sales_file, locations_file, daily_prices_file};
    }
};

inline constexpr size_t kDataFileCount = 5;

struct DataLists {
    RecordList bullion_items;
    RecordList custom_items;
    RecordList price_history;
    RecordList sales;      // what was sold, oldest first
    RecordList locations;  // where pieces are kept, and what each place is insured for

    // In the order of DataPaths::data_files.
    std::array<RecordList*, kDataFileCount> in_file_order()
    {
        return {&bullion_items, &custom_items, &price_history, &sales, &locations};
    }
    std::array<const RecordList*, kDataFileCount> in_file_order() const
    {
        return {&bullion_items, &custom_items, &price_history, &sales, &locations};
    }
};

// Creates each missing data folder in order; a name that exists as a folder
// or as a file is left alone. Returns the failure's description, if any.
std::optional<std::string> create_data_folders(const DataPaths& paths);

// Replaces the list with the file's records. Returns the failure's
// description, which empties the list, or nothing when the list was loaded
// or the file does not exist.
std::optional<std::string> load_record_file(const std::string& path, RecordList& list);

// Replaces each list with its file's records. A missing file leaves its list
// as it is; an unreadable file, or one that does not hold an array, empties
// it. Returns the lines to print, one per failed file; failed, when given,
// receives the paths of the files that could not be loaded.
std::vector<std::string> load_all_data(const DataPaths& paths, DataLists& lists,
                                       std::vector<std::string>* failed = nullptr);

// Writes the collection, custom items, price history and sales files as one
// change: all of them or none. Files named in keep_untouched are passed over.
FileResult save_all_data(const DataPaths& paths, const DataLists& lists,
                         const std::set<std::string>& keep_untouched = {});

// Whether the backups folder holds a copy of the data file with the very
// bytes the file has now. A file that cannot be read has no such copy.
bool held_in_backups(const DataPaths& paths, const std::string& data_file);

// The list as its file holds it; expected_size as write_json_list takes it.
std::string write_record_list(const RecordList& list, size_t expected_size = 0);

}  // namespace velmora
