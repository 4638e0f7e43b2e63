// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/csv_table.h"

#include <csv.h>

#include <algorithm>

namespace velmora {
namespace {

// Collects libcsv's callbacks into records, remembering each record's first line.
struct Collector {
    CsvCells cells;
    std::vector<CsvRecord> records;
    CsvRecord current;
    size_t line = 0;
    bool at_boundary = true;

    static void on_field(void* field, size_t length, void* self)
    {
        auto* c = static_cast<Collector*>(self);
        if (c->current.count == 0)
            c->current.first = c->cells.spans.size();
        c->cells.spans.emplace_back(c->cells.text.size(), field ? length : 0);
        if (field)
            c->cells.text.append(static_cast<const char*>(field), length);
        ++c->current.count;
    }
    static void on_record(int, void* self)
    {
        auto* c = static_cast<Collector*>(self);
        c->records.push_back(c->current);
        c->current = CsvRecord{};
        c->at_boundary = true;
    }
};

// Cells are taken as written: libcsv would otherwise trim spaces and tabs.
int no_space(unsigned char) { return 0; }

bool blank(std::string_view line)
{
    return line.find_first_not_of("\r\n") == std::string_view::npos;
}

}  // namespace

std::optional<std::string> read_records(std::string_view text, char delimiter, CsvCells& cells,
                                        std::vector<CsvRecord>& records)
{
    csv_parser parser{};
    if (csv_init(&parser, 0) != 0)
        return "the CSV reader could not start";
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&parser, no_space);
    Collector collector;
    const auto lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    collector.records.reserve(lines);
    collector.cells.text.reserve(text.size());
    // Fed line by line so that every record knows the line it starts on.
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos
                                                                                       : end - start + 1);
        ++collector.line;
        if (collector.at_boundary && !blank(line)) {
            collector.current.line = collector.line;
            collector.at_boundary = false;
        }
        if (csv_parse(&parser, line.data(), line.size(), Collector::on_field, Collector::on_record, &collector) !=
            line.size()) {
            const std::string why = csv_strerror(csv_error(&parser));
            csv_free(&parser);
            return "line " + std::to_string(collector.line) + ": " + why;
        }
        start += line.size();
    }
    // Strict at the end only: a quote still open there is an error, not a
    // cell that swallows the rest of the file.
    csv_set_opts(&parser, CSV_STRICT | CSV_STRICT_FINI);
    if (csv_fini(&parser, Collector::on_field, Collector::on_record, &collector) != 0) {
        csv_free(&parser);
        return "line " + std::to_string(collector.current.line) + ": a quoted cell is not closed";
    }
    csv_free(&parser);
    for (const CsvRecord& record : collector.records) {
        for (size_t i = record.first; i < record.first + record.count; ++i) {
            if (collector.cells.spans[i].second > 0) {
                records.push_back(record);
                break;
            }
        }
    }
    cells = std::move(collector.cells);
    return std::nullopt;
}

}  // namespace velmora
