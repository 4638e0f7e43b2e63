// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "collection/command.h"
#include "collection/record_sale.h"
#include "records/sale_record.h"

namespace velmora {

// Where a deleted sale's pieces go: onto the holding they came from when
// exactly one holding is it (same date_added, name and purchase_date; for a
// record without a date_added, every field but id, quantity and fee), with
// their share of its dealer fee; else, for a sale of a whole holding, the
// holding back at its old place, with its id and attachments; else a new
// holding of the pieces sold at the end.
struct PiecesBack {
    enum class To { Holding, ItsPlace, End };
    To to = To::End;
    size_t index = 0;  // the holding, or where the holding goes back
};
PiecesBack where_pieces_go(const RecordList& items, const JsonValue& sale);

// "Delete the sale of 2 × Roo on 2026-03-02? The 2 pieces go back to the
// holding 'Roo' (#3)."
std::string delete_sale_question(const RecordList& items, const JsonValue& sale);

// For a sale by product: "Delete the sale of 7 × Maple on 2026-03-02, from 3
// holdings? Every piece goes back to the holding it came from."
std::string delete_disposal_question(const RecordList& sales, size_t sale_index);

// What an edit of a sale by product may give: its pieces (kept per holding)
// and its whole fee, and the holding the dialog checks them against (the
// pieces of them all, bought on the latest of their purchase days).
struct DisposalForEdit {
    std::int64_t pieces = 0;
    double fee = 0;
    size_t sales = 0;
    JsonValue holding;
};
DisposalForEdit disposal_for_edit(const RecordList& items, const RecordList& sales, size_t sale_index);

// The holding as an edit of the sale may sell from it: the sale's own
// record of it, with the pieces there would be once the sale's are back
// (no more than the record says it had).
JsonValue holding_for_edit(const RecordList& items, const JsonValue& sale);

// The sale with the edited fields in their places; its id, the day it was
// recorded and the holding it came from stay.
JsonValue edited_sale_record(const JsonValue& sale, const SaleInput& edited);

// A sale taken out and its pieces put back (see where_pieces_go).
class DeleteSale final : public Command {
public:
    DeleteSale(std::string name, size_t sale_index);
    void apply(DataLists& lists) override;
    void revert(DataLists& lists) override;
    Change touches() const override { return {true, false, true}; }
    void each_record(const std::function<void(const JsonValue&)>& visit) const override;
    // The holding the pieces are on once applied.
    size_t holding_index() const { return back_.index; }

private:
    size_t sale_index_;
    JsonValue sale_;
    PiecesBack back_;
    JsonValue before_;  // the holding the pieces went onto, as it was
    IdSnapshot ids_;
};

// A sale replaced by its edited form: its pieces put back, then the edited
// sale taken from the same holding, in the sale's place in the list.
class EditSale final : public Command {
public:
    EditSale(std::string name, size_t sale_index, JsonValue edited);
    void apply(DataLists& lists) override;
    void revert(DataLists& lists) override;
    Change touches() const override { return {true, false, true}; }
    void each_record(const std::function<void(const JsonValue&)>& visit) const override;

private:
    size_t sale_index_;
    JsonValue edited_;
    DeleteSale put_back_;
    std::unique_ptr<RecordSale> sold_again_;
};

}  // namespace velmora
