// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/collection_ops.h"
#include "records/item_pictures.h"

#include <optional>
#include <algorithm>
#include <array>
#include <utility>

#include "files/attachments.h"
#include "files/local_time.h"
#include "records/record_fields.h"

namespace velmora {

// Edits the list of holdings and looks after the attachment files that holdings and sales name. An
// id is the holding's position in the list plus one, so moving or deleting an entry ends by
// renumbering. A record can name files under its invoice key, its image key and its list of
// pictures, and a sale names them through the item stored inside it; the functions that collect,
// rename, search for and delete attachments walk these places. The module holds no state: the
// caller passes in the lists and folders. The rest copies a record, supplies sample holdings and
// finds a record again after its id has changed.
void renumber_items(RecordList& items)
{
    for (size_t i = 0; i < items.size(); ++i) {
        // An entry that is not an object gets no id but still takes up a position: the record
        // after one at index 0 gets id 2.
        if (!items[i].is_object())
            continue;
        // Most ids are right already (all before a deleted holding): only looked at.
        const auto id = static_cast<std::int64_t>(i) + 1;
        const JsonValue* now = items[i].find(fields::id);
        if (!now || !now->is_integer() || now->as_integer() != id)
            items[i].set(fields::id, JsonValue::integer(id));
    }
}

void move_item(RecordList& items, size_t source, size_t target)
{
    // Both indexes must lie in the list as it is before the move.
    if (source >= items.size() || target >= items.size() || source == target)
        return;
    JsonValue moving = std::move(items[source]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(source));
    // The target is the index the entry ends up at, counted after the removal: moving A from 0 to
    // 2 in A B C D gives B C A D. A target at the old last index is now the end of the shortened
    // list, where inserting is still valid.
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(target), std::move(moving));
    renumber_items(items);
}

JsonValue duplicate_record(const JsonValue& source, std::int64_t id, std::time_t now)
{
    JsonValue copy = source;
    // The caller chooses the id; it is not compared with those in use.
    copy.set(fields::id, JsonValue::integer(id));
    copy.set(fields::date_added, JsonValue::text(format_local_time(now, kStampPattern)));
    copy.remove("invoice");
    copy.remove("image");
    return copy;
}

namespace {

// The attachment keys of a record and the folders their files must lie in.
std::array<std::pair<const JsonField*, const std::string*>, 2> attachment_keys(const DataPaths& paths)
{
    // The pointers lead into the caller's paths, so the result must not outlive them.
    return {{{&fields::invoice, &paths.invoices_dir}, {&fields::image, &paths.images_dir}}};
}

std::optional<std::string> attachment_path(const JsonValue& item, const JsonField& key)
{
    // A missing key, a value that is not text and an empty text all mean no attachment, so callers
    // never look up or delete an empty path.
    const JsonValue* path = item.find(key);
    if (!path || !path->is_text() || path->as_text().empty())
        return std::nullopt;
    return std::string(path->as_text());
}

}  // namespace

bool has_attachment(const JsonValue& item)
{
    return attachment_path(item, fields::invoice).has_value() || attachment_path(item, fields::image).has_value() ||
           !pictures_of(item).empty();
}

std::vector<std::string> pictures_of(const JsonValue& item)
{
    std::vector<std::string> paths;
    for (ItemPicture& picture : item_pictures(item))
        paths.push_back(std::move(picture.path));
    return paths;
}

void delete_attachment_files(const JsonValue& item, const DataPaths& paths, const DataLists* keep,
                             const std::set<std::string>* named_elsewhere)
{
    // Each of the two checks applies only when its argument is given, and either one is enough to
    // keep a file. An item still present in keep counts as a user of its own files, so take it out
    // of the lists first if they are to go.
    for (const auto& [key, folder] : attachment_keys(paths)) {
        const auto path = attachment_path(item, *key);
        if (!path || (keep && attachment_in_use(*keep, *path)) || (named_elsewhere && named_elsewhere->contains(*path)))
            continue;
        delete_attachment(*path, *folder);  // a failure leaves the file, not the item
    }
    for (const std::string& path : pictures_of(item)) {
        if ((keep && attachment_in_use(*keep, path)) || (named_elsewhere && named_elsewhere->contains(path)))
            continue;
        delete_attachment(path, paths.images_dir);
    }
}

void collect_attachments(const JsonValue& record, std::set<std::string>& into)
{
    if (!record.is_object())
        return;
    for (const JsonField* key : {&fields::invoice, &fields::image})
        if (auto path = attachment_path(record, *key))
            into.insert(std::move(*path));
    for (std::string& path : pictures_of(record))
        into.insert(std::move(path));
    // A sale carries the sold holding as a nested record, whose files are gathered the same way.
    // The set merges a path named more than once.
    if (const JsonValue* sold = record.find(fields::item); sold && sold->is_object())
        collect_attachments(*sold, into);
}

namespace {

bool rename_in(JsonValue& record, const std::map<std::string, std::string>& renamed)
{
    if (!record.is_object())
        return false;
    bool any = false;
    // Each path is looked up once, so renames are not chained: with a to b and b to c in the map,
    // a record naming a ends up naming b.
    for (const JsonField* key : {&fields::invoice, &fields::image})
        if (const auto path = attachment_path(record, *key))
            if (const auto found = renamed.find(*path); found != renamed.end()) {
                record.set(*key, JsonValue::text(found->second));
                any = true;
            }
    static const JsonField images("images");
    static const JsonField path_key("path");
    // Malformed lists and entries are passed over unchanged. A match is overwritten in place,
    // which leaves the picture's other members alone.
    if (JsonValue* list = record.find(images); list && list->is_array())
        for (JsonValue& picture : list->items())
            if (JsonValue* path = picture.is_object() ? picture.find(path_key) : nullptr; path && path->is_text())
                if (const auto found = renamed.find(std::string(path->as_text())); found != renamed.end()) {
                    *path = JsonValue::text(found->second);
                    any = true;
                }
    // The call stands before any on purpose: the other way round, the short circuit would skip the
    // nested item once something had been renamed. The loop in rename_attachments relies on the
    // same order.
    if (JsonValue* sold = record.find(fields::item))
        any = rename_in(*sold, renamed) || any;
    return any;
}

}  // namespace

bool rename_attachments(RecordList& records, const std::map<std::string, std::string>& renamed)
{
    bool any = false;
    for (JsonValue& record : records)
        any = rename_in(record, renamed) || any;
    return any;
}

std::set<std::string> attachments_named(const DataLists& lists)
{
    std::set<std::string> named;
    for (const RecordList* list : {&lists.bullion_items, &lists.sales})
        for (const JsonValue& record : *list)
            collect_attachments(record, named);
    return named;
}

namespace {

bool names_attachment(const JsonValue& record, const std::string& path)
{
    if (!record.is_object())
        return false;
    // Paths are compared as exact text, so two spellings of the same file count as different.
    for (const JsonField* key : {&fields::invoice, &fields::image})
        if (const auto named = attachment_path(record, *key); named && *named == path)
            return true;
    const std::vector<std::string> pictures = pictures_of(record);
    return std::find(pictures.begin(), pictures.end(), path) != pictures.end();
}

}  // namespace

bool sale_names_attachment(const RecordList& sales, const std::string& path)
{
    // Looks only at the holding stored inside each sale; a sale that is not an object, or has no
    // item, names nothing.
    for (const JsonValue& sale : sales)
        if (const JsonValue* item = sale.is_object() ? sale.find(fields::item) : nullptr; item && names_attachment(*item, path))
            return true;
    return false;
}

bool attachment_in_use(const DataLists& lists, const std::string& path)
{
    for (const JsonValue& item : lists.bullion_items)
        if (names_attachment(item, path))
            return true;
    return sale_names_attachment(lists.sales, path);
}

void delete_item(RecordList& items, size_t index, const DataPaths& paths)
{
    if (index >= items.size())
        return;
    // Has to come before the erase, since the paths are read from the record itself.
    delete_attachment_files(items[index], paths);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    renumber_items(items);
}

RecordList sample_items(std::int64_t first_id, std::time_t now)
{
    const struct {
        const char* name;
        const char* metal_type;
        std::int64_t quantity;
        double purity;
        std::int64_t price;
        const char* date;
    } samples[] = {
        {"NZ Mint 1oz Gold Kiwi", "Gold", 1, 0.9999, 2500, "2024-01-15"},
        {"Perth Mint 1oz Silver Kangaroo", "Silver", 5, 0.999, 35, "2024-02-20"},
        {"PAMP Suisse 1oz Platinum Bar", "Platinum", 1, 0.9995, 1200, "2024-03-10"},
        {"Marvel Silver Chibi - Spider-Man", "Collectible", 2, 0.999, 45, "2024-03-10"},
    };
    RecordList items;
    // Formatted once, so all the samples carry the same time stamp.
    const std::string added = format_local_time(now, kStampPattern);
    for (const auto& s : samples) {
        JsonValue item = JsonValue::object();
        // The ids run on from first_id: starting at 7, the four samples get 7 to 10.
        item.set(fields::id, JsonValue::integer(first_id++));
        item.set(fields::name, JsonValue::text(s.name));
        item.set(fields::metal_type, JsonValue::text(s.metal_type));
        item.set(fields::quantity, JsonValue::integer(s.quantity));
        item.set(fields::weight, JsonValue::real(31.1));
        item.set(fields::purity, JsonValue::real(s.purity));
        item.set(fields::purchase_price, JsonValue::integer(s.price));
        item.set(fields::purchase_currency, JsonValue::text("NZD"));
        item.set(fields::purchase_date, JsonValue::text(s.date));
        item.set(fields::date_added, JsonValue::text(added));
        items.push_back(std::move(item));
    }
    return items;
}

std::optional<size_t> find_record(const RecordList& items, const JsonValue& record, size_t hint)
{
    auto same_but_id = [&record](const JsonValue& other) {
        if (!record.is_object() || !other.is_object())
            return record == other;
        const auto& a = record.members();
        const auto& b = other.members();
        // Members are compared in order, so the same fields in another order do not match. The
        // id's value is ignored, but the key must stand at the same place in both records.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
                   return x.key == y.key && (x.key == "id" || x.value == y.value);
               });
    };
    // An exact match at the hinted position, id included, wins. This matters for holdings alike in
    // all but their id, where the scan below would return the first of them. A hint past the end
    // is simply ignored.
    if (hint < items.size() && items[hint] == record)
        return hint;
    for (size_t i = 0; i < items.size(); ++i) {
        if (same_but_id(items[i]))
            return i;
    }
    return std::nullopt;
}

}  // namespace velmora
