// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/restore_plan.h"

#include <filesystem>

#include "records/collection_ops.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A backup is restored only when it reads as a list of records, as a load
// would read it; anything else would empty the list and call that a success.
std::optional<std::string> read_list(const std::string& path, size_t& records, std::set<std::string>& attachments)
{
    RecordList list;
    // An error returns before records and attachments are touched, so both stay as the caller had
    // them.
    if (auto error = load_record_file(path, list))
        return error;
    records = list.size();
    for (const JsonValue& record : list)
        collect_attachments(record, attachments);
    return std::nullopt;
}

std::string sales_count(size_t n) { return n == 1 ? "the 1 sale" : "the " + std::to_string(n) + " sales"; }

}  // namespace

RestorePlan plan_restore(const DataPaths& paths, const std::string& collection_backup)
{
    RestorePlan plan;
    plan.collection_backup = collection_backup;
    // Filled only because read_list asks for it; the plan does not carry the number of holdings.
    size_t items = 0;
    if (auto problem = read_list(collection_backup, items, plan.attachments)) {
        plan.problem = problem;
        return plan;
    }
    // Every file of one backup carries the same stamp before its name.
    const std::string name = fs::path(collection_backup).filename().string();
    const std::string collection_name = fs::path(paths.filename).filename().string();
    // A name with another ending has no stamp to take, so the plan holds the collection alone. The
    // check also keeps the length subtraction below from wrapping round.
    if (!name.ends_with(collection_name))
        return plan;
    // If the data files are collection.json and sales.json, a backup named S1_collection.json
    // leaves S1_, and S1_sales.json is looked for in the same folder.
    const std::string stamp = name.substr(0, name.size() - collection_name.size());
    const fs::path sales = fs::path(collection_backup).parent_path() / (stamp + fs::path(paths.sales_file).filename().string());
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as a sales
    // backup and goes on to be read, where an error becomes the plan's problem.
    if (!fs::exists(fs::symlink_status(sales, ec)))
        return plan;
    // Set before the file is read, so it stays set when the read fails; problem has to be looked
    // at before the plan is used.
    plan.sales_backup = sales.string();
    if (auto problem = read_list(*plan.sales_backup, plan.sales_then, plan.attachments))
        plan.problem = problem;
    return plan;
}

std::string restore_question(const std::string& name, const RestorePlan& plan, size_t sales_now)
{
    const std::string after = " Current data will be backed up first; changes made so far can no longer be undone.";
    // The cases without a sales backup come first: sales_then is 0 there too, and would otherwise
    // pass for a backup with no sales in it.
    if (!plan.sales_backup && sales_now == 0)
        return "Restore from " + name + "? No sales file was backed up at that moment, and none is recorded now." +
               after;
    if (!plan.sales_backup)
        return "Restore from " + name + "? No sales file was backed up at that moment, when nothing was sold, so " +
               sales_count(sales_now) + " recorded now " + (sales_now == 1 ? "is" : "are") +
               " set aside in the backups folder, not counted beside the holdings of then." + after;
    if (plan.sales_then == 0)
        return "Restore from " + name + " and the sales as they were then (none recorded)?" + after;
    return "Restore from " + name + " and " + sales_count(plan.sales_then) + " recorded then?" + after;
}

}  // namespace velmora
