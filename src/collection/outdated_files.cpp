// SPDX-License-Identifier: GPL-3.0-or-later
// Lists another program changed while this window left them alone: read
// again, never written over.
#include <algorithm>
#include <array>

#include "collection/collection.h"

namespace velmora {

std::vector<std::string> Collection::read_again(const std::vector<std::string>& files)
{
    wait_for_reader();
    settle_load();
    writer_.wait();
    const std::vector<std::string> data_files = paths_.data_files();
    const std::array<RecordList*, kDataFileCount> list_of = lists.in_file_order();
    std::vector<std::string> lines;
    std::map<std::string, FileIdentity> read_as;
    SaveRequest request{{}, {}};
    std::unique_lock changing(lists_lock_);
    for (size_t i = 0; i < data_files.size() && i < list_of.size(); ++i) {
        if (std::find(files.begin(), files.end(), data_files[i]) == files.end())
            continue;
        RecordList fresh;
        if (auto error = load_record_file(data_files[i], fresh)) {
            lines.push_back(*error);  // the list stays as this window has it
            continue;
        }
        *list_of[i] = std::move(fresh);
        read_as[data_files[i]] = identify_file(data_files[i]);
        request.lists[i] = borrowed(*list_of[i]);
    }
    // Changes made before cannot be undone into lists read afresh.
    forget_history();
    changing.unlock();
    comparing_ = writer_.adopt_later(std::move(request), std::move(read_as));
    return lines;
}

}  // namespace velmora
