// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/invoice_files.h"

#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <set>

#include "records/item_record.h"
#include "files/local_time.h"
#include "records/collection_ops.h"
#include "records/record_fields.h"

namespace velmora {

namespace fs = std::filesystem;

// Lists the invoice files that items name, and clears attachment folders of files that no record
// names. The removal gathers the base names in use from the items, the sales and the extra set,
// then lists the folder, and only then deletes. Names are compared without their folder, so a
// record naming a file of the same name elsewhere also keeps the one here.
std::string kilobytes_text(std::uintmax_t bytes)
{
    char buffer[64];
    // 64 characters are enough, as the largest 64-bit count divided by 1024 has 17 digits before
    // the point. to_chars writes no terminator, so the string is built up to end; 1536 bytes give
    // "1.5 KB".
    char* end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(bytes) / 1024.0,
                              std::chars_format::fixed, 1).ptr;
    return std::string(buffer, end) + " KB";
}

std::vector<InvoiceRow> invoice_rows(const RecordList& items)
{
    std::vector<InvoiceRow> rows;
    for (const JsonValue& item : items) {
        const JsonValue* invoice = item.find(fields::invoice);
        if (!invoice || !invoice->is_text() || invoice->as_text().empty())
            continue;
        const std::string path(invoice->as_text());
        struct stat info {};
        // stat follows links, so a link is judged by its target. A path that cannot be looked up,
        // or that is a folder, gets no row.
        if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        rows.push_back({field_text(item.find(fields::id)), field_text(item.find(fields::name)), fs::path(path).filename().string(),
                        kilobytes_text(static_cast<std::uintmax_t>(info.st_size)),
                        format_local_time(info.st_mtime, "%Y-%m-%d %H:%M")});
    }
    return rows;
}

std::optional<int> remove_orphaned_invoices(const RecordList& items, const std::string& invoices_dir,
                                            const RecordList& sales, const std::set<std::string>& also_named)
{
    return remove_orphaned_files(items, invoices_dir, "invoice", sales, also_named);
}

std::optional<int> remove_orphaned_files(const RecordList& items, const std::string& folder, const char* key,
                                         const RecordList& sales, const std::set<std::string>& also_named)
{
    std::set<std::string> in_use;
    // A holding's further pictures count for any folder: a file one names is never an orphan.
    auto note_pictures = [&in_use](const JsonValue& record) {
        for (const std::string& path : pictures_of(record))
            in_use.insert(fs::path(path).filename().string());
    };
    for (const JsonValue& item : items) {
        if (const JsonValue* named = item.is_object() ? item.find(key) : nullptr)
            in_use.insert(fs::path(field_text(named)).filename().string());
        note_pictures(item);
    }
    for (const JsonValue& sale : sales) {
        const JsonValue* sold = sale.is_object() ? sale.find(fields::item) : nullptr;
        if (const JsonValue* named = sold && sold->is_object() ? sold->find(key) : nullptr)
            in_use.insert(fs::path(field_text(named)).filename().string());
        if (sold)
            note_pictures(*sold);
    }
    for (const std::string& path : also_named)
        in_use.insert(fs::path(path).filename().string());
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives nothing instead of an exception,
    // which callers can tell apart from 0 files removed.
    fs::directory_iterator entries(folder, ec);
    if (ec)
        return std::nullopt;
    // Collected before the first deletion, because it is unspecified whether a directory iterator
    // notices entries removed during its walk.
    std::vector<fs::path> orphans;
    for (const auto& entry : entries) {
        if (!in_use.contains(entry.path().filename().string()))
            orphans.push_back(entry.path());
    }
    int removed = 0;
    // symlink_status looks at the entry itself, so a link to a folder is removed as a link and its
    // target stays.
    for (const fs::path& orphan : orphans) {
        // A sub-folder is not removed: remove() refuses folders that are not empty,
        // and an empty one is no invoice either.
        if (fs::is_directory(fs::symlink_status(orphan, ec)))
            continue;
        // remove returns false without an error when the file is already gone, so only files
        // deleted here are counted. A failure does not stop the loop.
        if (fs::remove(orphan, ec) && !ec)
            ++removed;
    }
    return removed;
}

}  // namespace velmora
