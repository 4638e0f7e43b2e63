// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/import_preview.h"

#include "json/number_text.h"
#include "records/item_record.h"
#include "records/record_fields.h"

namespace velmora {

// Turns an import's rows into what the preview shows: the text of a cell, the row choices to start
// with and a sentence that counts them. The chosen vector runs parallel to preview.rows by index,
// and both first_choice and import_summary rely on that order. Column numbers follow
// kImportPreviewColumns, so a column added there needs its case here; an unknown column reads
// empty.
std::string import_preview_cell(const ImportRow& row, size_t column, const RecordList& held)
{
    const JsonValue& r = row.record;
    switch (column) {
    case 0: return std::to_string(row.line);
    case 1: {
        std::string said;
        for (const std::string& problem : row.problems)
            said += (said.empty() ? "" : "; ") + problem;
        if (row.duplicate_of) {
            // duplicate_of counts from 0 and the text from 1, so 4 reads "#5". The name is added
            // only while the index still lies within held.
            const size_t at = *row.duplicate_of;
            said += std::string(said.empty() ? "" : "; ") + "probably held already: #" + std::to_string(at + 1) +
                    (at < held.size() ? " " + field_text(held[at].find(fields::name)) : "");
        }
        return said;
    }
    case 2: return field_text(r.find(fields::name));
    case 3: return field_text(r.find(fields::metal_type));
    case 4: return field_text(r.find(fields::quantity));
    case 5: return field_text(r.find(fields::weight));
    case 6: return field_text(r.find(fields::purity));
    case 7: return field_text(r.find(fields::purchase_price));
    case 8: return field_text(r.find(fields::purchase_currency));
    case 9: return field_text(r.find(fields::purchase_date));
    case 10: return row.location;
    default: return {};
    }
}

std::string import_summary(const ImportPreview& preview, const std::vector<bool>& chosen)
{
    size_t to_import = 0, problems = 0, held = 0;
    for (size_t r = 0; r < preview.rows.size(); ++r) {
        const ImportRow& row = preview.rows[r];
        // The counts overlap: a row with problems that also repeats a holding adds to both, so the
        // parts of the sentence need not sum to the row count.
        problems += row.importable() ? 0 : 1;
        held += row.duplicate_of ? 1 : 0;
        // A chosen list shorter than the rows counts the rest as not chosen, and a chosen row with
        // problems is still not counted.
        to_import += row.importable() && r < chosen.size() && chosen[r] ? 1 : 0;
    }
    const auto n = [](size_t count) { return number_text(Number::of_integer(static_cast<std::int64_t>(count))); };
    std::string said = n(preview.rows.size()) + (preview.rows.size() == 1 ? " row: " : " rows: ") + n(to_import) +
                       " to import";
    if (problems > 0)
        said += ", " + n(problems) + " with problems (left out)";
    if (held > 0)
        said += ", " + n(held) + " probably held already";
    // Ambiguous dates win over assumed ones, so at most one of the two hints is written.
    if (preview.dates_ambiguous)
        said += ". The dates could be day-first or month-first: say which under Dates";
    else if (preview.dates_assumed)
        said += std::string(". The dates could be either way and are read ") +
                (preview.dates_read_as == DateOrder::MonthDayYear ? "month first" : "day first") +
                ", as this tracker writes them: say otherwise under Dates";
    return said + ".";
}

std::vector<bool> first_choice(const ImportPreview& preview)
{
    std::vector<bool> chosen(preview.rows.size());
    for (size_t r = 0; r < preview.rows.size(); ++r)
        chosen[r] = preview.rows[r].importable() && !preview.rows[r].duplicate_of;
    return chosen;
}

}  // namespace velmora
