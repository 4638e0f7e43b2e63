// SPDX-License-Identifier: GPL-3.0-or-later
#include "imports/xlsx_table.h"

#include <zip.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "files/xml_walk.h"

namespace velmora {
namespace {

// One part of the package unpacked, within the bound; none when missing.
struct Part {
    // Set only once the whole part is unpacked. With no text and an empty error, the part could
    // not be opened, and each caller decides whether that matters.
    std::optional<std::string> text;
    std::string error;
};

// Unpacks one part in blocks of 64 KiB until libzip reports its end, closing the part on every
// path once it is open.
Part read_part(zip_t* archive, const std::string& name)
{
    Part part;
    zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
    if (!file)
        return part;
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            part.error = "the part '" + name + "' cannot be unpacked";
            break;
        }
        if (n == 0)
            break;
        // The bytes really unpacked are counted, before they are appended, so the text never grows
        // past the bound.
        if (text.size() + static_cast<size_t>(n) > kMostXlsxPartBytes) {
            part.error = "the part '" + name + "' unpacks to more than " +
                         std::to_string(kMostXlsxPartBytes / (1024 * 1024)) + " MiB";
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    zip_fclose(file);
    if (part.error.empty())
        part.text = std::move(text);
    return part;
}

// What a workbook's parts never need, refused as the bank's answer is.
const XmlRefusals kWorkbookRefusals{kMostXlsxDepth,
                                    "the workbook nests deeper than " + std::to_string(kMostXlsxDepth) + " levels",
                                    "the workbook declares a document type, which a workbook never needs",
                                    "the workbook declares an entity, which a workbook never needs"};

// One part of the workbook read: its message names the part.
class PartWalk : public XmlWalk {
public:
    PartWalk() : XmlWalk(kWorkbookRefusals) {}
    // Returns the error message, or an empty string when the whole part was read.
    std::string read(const std::string& xml, const std::string& part)
    {
        return XmlWalk::read(xml, "the part '" + part + "'");
    }
};

// xl/workbook.xml: the relation of the first sheet.
class FirstSheet final : public PartWalk {
public:
    std::string relation;

protected:
    void start(std::string_view name, const char** attributes) override
    {
        // The first sheet element with an id wins; later ones leave the relation alone.
        if (name == "sheet" && relation.empty())
            if (const char* id = xml_attribute(attributes, "id"))
                relation = id;
    }
};

// xl/_rels/workbook.xml.rels: where each relation's part is.
class Relations final : public PartWalk {
public:
    std::map<std::string, std::string> targets;

protected:
    void start(std::string_view name, const char** attributes) override
    {
        const char* id = xml_attribute(attributes, "Id");
        const char* target = xml_attribute(attributes, "Target");
        if (name == "Relationship" && id && target)
            targets[id] = target;
    }
};

// xl/sharedStrings.xml: each <si>'s text, its runs joined, its phonetic runs left out.
class SharedStrings final : public PartWalk {
public:
    // A cell refers to its string by position here, so an <si> without text still takes a slot.
    std::vector<std::string> strings;

protected:
    void start(std::string_view name, const char**) override
    {
        if (name == "si")
            strings.emplace_back();
        else if (name == "rPh")
            ++phonetic_;
        else if (name == "t")
            in_text_ = true;
    }
    void end(std::string_view name) override
    {
        if (name == "rPh")
            --phonetic_;
        else if (name == "t")
            in_text_ = false;
    }
    // Appends rather than assigns, since one string can be spread over several runs. Text inside a
    // phonetic run also sits in a <t>, hence the second condition.
    void text(std::string_view text) override
    {
        if (in_text_ && phonetic_ == 0 && !strings.empty())
            strings.back().append(text);
    }

private:
    int phonetic_ = 0;
    bool in_text_ = false;
};

// A cell reference's column: "C7" is 2.
std::optional<size_t> column_of(const char* reference)
{
    size_t column = 0, letters = 0;
    for (const char* c = reference; *c >= 'A' && *c <= 'Z'; ++c, ++letters)
        column = column * 26 + static_cast<size_t>(*c - 'A' + 1);
    if (letters == 0 || letters > 3 || column > kMostXlsxColumns)
        return std::nullopt;
    return column - 1;
}

// A worksheet's rows into the table's cells.
class SheetRows final : public PartWalk {
public:
    SheetRows(const std::vector<std::string>& shared, ImportTable& table) : shared_(shared), table_(table) {}

protected:
    // Opens a row or cell and resets its state; the cell is stored only at its end tag, when its
    // whole value is known.
    void start(std::string_view name, const char** attributes) override
    {
        if (name == "row") {
            if (table_.rows.size() + 1 > kMostXlsxRows)
                return refuse("the sheet has more than " + std::to_string(kMostXlsxRows) + " rows");
            const char* number = xml_attribute(attributes, "r");
            // A row without a number takes its position: after four rows it is 5. Its cells begin
            // at the current end of the spans, which keeps each row's cells contiguous.
            row_ = CsvRecord{number ? std::strtoull(number, nullptr, 10) : table_.rows.size() + 1,
                             table_.cells.spans.size(), 0};
        } else if (name == "c") {
            const char* reference = xml_attribute(attributes, "r");
            // A cell without a reference follows the one before it. Cells must move rightwards:
            // after "C7" the count is 3, so "B7", column 1, is refused, as is a second "C7".
            const auto column = reference ? column_of(reference) : std::optional<size_t>(row_.count);
            if (!column || *column < row_.count)
                return refuse("a cell of the sheet has no place of its own");
            column_ = *column;
            const char* type = xml_attribute(attributes, "t");
            type_ = type ? type : "";
            value_.clear();
        } else if (name == "v" || name == "t") {
            // Only <v> and <t> are collected, so a formula's own text stays out of the value.
            in_value_ = true;
        }
    }
    // Turns the collected value into the cell's text by its type; a type not handled here, numbers
    // included, keeps the value as written.
    void end(std::string_view name) override
    {
        if (name == "v" || name == "t") {
            in_value_ = false;
        } else if (name == "c") {
            std::string cell = value_;
            if (type_ == "s") {
                const size_t index = std::strtoull(value_.c_str(), nullptr, 10);
                // An index past the shared strings gives an empty cell, not an error.
                cell = index < shared_.size() ? shared_[index] : std::string();
            } else if (type_ == "b") {
                cell = value_ == "1" ? "TRUE" : "FALSE";
            } else if (type_ == "e") {
                cell.clear();
            }
            // Columns the sheet leaves out are filled with blanks, so a cell's position in its row
            // equals its column: with A stored and D next, two blanks go in for B and C.
            while (row_.count < column_)
                add_cell({});
            add_cell(cell);
        } else if (name == "row") {
            // The row is copied only now, when its cell count is final.
            table_.rows.push_back(row_);
        }
    }
    void text(std::string_view text) override
    {
        if (in_value_)
            value_.append(text);
    }

private:
    void add_cell(std::string_view text)
    {
        // The span must be recorded before the text is appended, as it takes the old size for its
        // offset: four characters added to a text of ten give 10 and 4.
        table_.cells.spans.emplace_back(table_.cells.text.size(), text.size());
        table_.cells.text.append(text);
        ++row_.count;
    }

    // Both references must outlive the walk; the rows and cells go straight into the caller's
    // table.
    const std::vector<std::string>& shared_;
    ImportTable& table_;
    CsvRecord row_;
    size_t column_ = 0;
    std::string type_, value_;
    bool in_value_ = false;
};

// Makes a relation's target a ZIP entry name. "/xl/worksheets/sheet2.xml" only loses its slash,
// while "worksheets/sheet2.xml" is relative to the workbook's folder and gets "xl/" in front.
std::string sheet_path(const std::string& target)
{
    if (target.starts_with('/'))
        return target.substr(1);
    return "xl/" + target;
}

}  // namespace

// Finds the first sheet's part, loads the shared strings, walks the sheet into the table, and
// finally splits off the headings. The strings must come before the sheet, whose cells are
// resolved against them as they are read.
ImportTable read_import_xlsx(const std::string& path)
{
    ImportTable table;
    int code = 0;
    // The archive is only read, so it is discarded rather than closed with changes, on every
    // return.
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(path.c_str(), ZIP_RDONLY, &code), zip_discard);
    if (!archive) {
        table.error = "the file is not an XLSX workbook (a ZIP package)";
        return table;
    }
    if (zip_get_num_entries(archive.get(), 0) > static_cast<zip_int64_t>(kMostXlsxEntries)) {
        table.error = "the workbook has more than " + std::to_string(kMostXlsxEntries) + " parts";
        return table;
    }
    // This name stands unless both the workbook and its relations can be read and lead to another
    // part.
    std::string sheet = "xl/worksheets/sheet1.xml";
    const Part workbook = read_part(archive.get(), "xl/workbook.xml");
    const Part rels = read_part(archive.get(), "xl/_rels/workbook.xml.rels");
    if (workbook.text && rels.text) {
        FirstSheet first;
        Relations relations;
        if (first.read(*workbook.text, "xl/workbook.xml").empty() &&
            relations.read(*rels.text, "xl/_rels/workbook.xml.rels").empty())
            if (const auto found = relations.targets.find(first.relation); found != relations.targets.end())
                sheet = sheet_path(found->second);
    }
    SharedStrings shared;
    const Part strings = read_part(archive.get(), "xl/sharedStrings.xml");
    if (!strings.error.empty()) {
        table.error = strings.error;
        return table;
    }
    // A workbook need not have shared strings: without that part the list stays empty and reading
    // goes on.
    if (strings.text)
        if (std::string error = shared.read(*strings.text, "xl/sharedStrings.xml"); !error.empty()) {
            table.error = error;
            return table;
        }
    const Part rows = read_part(archive.get(), sheet);
    if (!rows.text) {
        table.error = rows.error.empty() ? "the workbook has no sheet" : rows.error;
        return table;
    }
    SheetRows reading(shared.strings, table);
    if (std::string error = reading.read(*rows.text, sheet); !error.empty()) {
        // Rows read before the error are dropped, so a failed import carries nothing but its
        // message.
        table = ImportTable{};
        table.error = error;
        return table;
    }
    // The first row with any text is the headings.
    size_t first = 0;
    // Rows without cells are passed over, and the bound check comes first because the sheet may
    // hold no others.
    while (first < table.rows.size() && table.rows[first].count == 0)
        ++first;
    if (first == table.rows.size()) {
        table.error = "the sheet has no heading row";
        return table;
    }
    for (size_t c = 0; c < table.rows[first].count; ++c)
        table.headings.emplace_back(table.cells.cell(table.rows[first].first + c));
    // Removes the heading row and the empty ones before it. The cells themselves stay, so the
    // spans the other rows point to keep their indexes.
    table.rows.erase(table.rows.begin(), table.rows.begin() + static_cast<std::ptrdiff_t>(first) + 1);
    return table;
}

}  // namespace velmora
