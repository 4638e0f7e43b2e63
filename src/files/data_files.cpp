// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/data_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/file_text.h"
#include "files/file_transaction.h"
#include "json/json_reader.h"
#include "json/json_writer.h"

namespace velmora {
namespace {

// Turns JSON files into record lists and back, creates the folders around them and looks for
// byte-equal backups. load_all_data sends its path and list pairs through load_record_file one at
// a time and gathers the failures instead of stopping at the first. save_all_data matches
// DataPaths::data_files to DataLists::in_file_order by index alone, so the two must keep the same
// order, and stages the texts in one FileTransaction before a single commit. Failures come back as
// text or as a FileResult, and kind_name words the one for a file whose JSON is not an array.
const char* kind_name(JsonValue::Kind kind)
{
    switch (kind) {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Bool: return "a true/false value";
    case JsonValue::Kind::Integer:
    case JsonValue::Kind::Real: return "a number";
    case JsonValue::Kind::Text: return "a text";
    case JsonValue::Kind::Array: return "an array";
    case JsonValue::Kind::Object: return "an object";
    }
    return "something else";
}

}  // namespace

std::optional<std::string> load_record_file(const std::string& path, RecordList& list)
{
    // The error_code form keeps a failing look at the path from throwing.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return std::nullopt;
    JsonParseResult parsed;
    {
        // Read pages go back while the records are made: the text is never
        // held whole beside its records.
        FileText text(path, kJsonPadding);
        // A failure in here gives no message: parsed.ok stays false, and the second read below has
        // to succeed or put the error into words.
        if (text.ok()) {
            if (auto fast = parse_json_in_place(text.data(), text.size(), [&text](const char* read_up_to) {
                    text.release_before(read_up_to);
                })) {
                parsed.ok = true;
                parsed.value = std::move(*fast);
            }
        }
    }
    if (!parsed.ok) {
        // Rare: an error to place and name, numbers beyond the double range,
        // or a file that is not a regular one or grew while read.
        const ReadResult read = read_whole_file(path);
        if (!read.ok) {
            // The list is emptied before each error return, so the caller cannot go on with
            // records from an earlier load.
            list.clear();
            return read.error;
        }
        parsed = parse_json(read.content);
    }
    if (!parsed.ok) {
        list.clear();
        return parsed.error + ": '" + path + "'";
    }
    // Valid JSON can still be the wrong shape: a sales.json holding {"a": 1} gives "expected a
    // list of records but found an object: 'sales.json'".
    if (!parsed.value.is_array()) {
        list.clear();
        return std::string("expected a list of records but found ") + kind_name(parsed.value.kind()) + ": '" +
               path + "'";
    }
    // Reached after the checks above, so old records give way to new ones in one move.
    list = std::move(parsed.value.items());
    return std::nullopt;
}

std::optional<std::string> create_data_folders(const DataPaths& paths)
{
    for (const std::string& folder : {paths.invoices_dir, paths.backup_dir, paths.images_dir}) {
        std::error_code ec;
        // symlink_status looks at the name itself and not at a link's target, so a link that leads
        // nowhere counts as existing and is left alone.
        if (std::filesystem::exists(std::filesystem::symlink_status(folder, ec)))
            continue;
        // Made for the owner alone, whatever the umask.
        if (::mkdir(folder.c_str(), kPrivateFolderMode) != 0 || ::chmod(folder.c_str(), kPrivateFolderMode) != 0)
            return "Cannot create folder '" + folder + "': " + std::strerror(errno);
    }
    return std::nullopt;
}

std::vector<std::string> load_all_data(const DataPaths& paths, DataLists& lists, std::vector<std::string>* failed)
{
    std::vector<std::string> lines;
    // The rows hold references, so each load fills the caller's list directly.
    const struct {
        const std::string& path;
        RecordList& list;
        const char* label;
    } files[] = {
        {paths.filename, lists.bullion_items, "Error loading collection: "},
        {paths.custom_items_file, lists.custom_items, "Error loading custom items: "},
        {paths.price_history_file, lists.price_history, "Error loading price history: "},
        {paths.sales_file, lists.sales, "Error loading sales: "},
        {paths.locations_file, lists.locations, "Error loading locations: "},
    };
    for (const auto& file : files) {
        // A failed file does not end the loop: the files after it are still loaded.
        if (auto error = load_record_file(file.path, file.list)) {
            lines.push_back(file.label + *error);
            if (failed)
                failed->push_back(file.path);
        }
    }
    return lines;
}

std::string write_record_list(const RecordList& list, size_t expected_size)
{
    return write_json_list(list, kLineEnd, expected_size);
}

FileResult save_all_data(const DataPaths& paths, const DataLists& lists, const std::set<std::string>& keep_untouched)
{
    const std::vector<std::string> files = paths.data_files();
    const auto in_order = lists.in_file_order();
    FileTransaction change(paths.commit_file);
    for (size_t i = 0; i < kDataFileCount; ++i) {
        // Paths are matched as exact text, so keep_untouched must spell them as data_files() does.
        if (keep_untouched.contains(files[i]))
            continue;
        if (FileResult staged = change.stage(files[i], write_record_list(*in_order[i])); !staged.ok)
            return staged;
    }
    // With every file passed over there is nothing to commit, which counts as success.
    return change.empty() ? FileResult{} : change.commit();
}

bool held_in_backups(const DataPaths& paths, const std::string& data_file)
{
    namespace fs = std::filesystem;
    const ReadResult original = read_whole_file(data_file);
    if (!original.ok)
        return false;
    // For sales.json the suffix is "_sales.json", which picks out the backups of this file
    // whatever stamp stands before it.
    const std::string suffix = "_" + fs::path(data_file).filename().string();
    std::error_code ec;
    // A folder that cannot be opened or listed further ends the loop, and the answer is then
    // false.
    for (fs::directory_iterator it(paths.backup_dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        std::error_code size_error;
        // Sizes are compared first, so a backup is read only when it could be equal. file_size has
        // to run before size_error is tested, as it is in this order.
        if (!name.ends_with(suffix) || entry.file_size(size_error) != original.content.size() || size_error)
            continue;
        const ReadResult copy = read_whole_file(entry.path().string());
        if (copy.ok && copy.content == original.content)
            return true;
    }
    return false;
}

}  // namespace velmora
