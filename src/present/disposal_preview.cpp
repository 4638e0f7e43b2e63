// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/disposal_preview.h"

#include <algorithm>

#include "records/item_fields.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// Turns purchase lots and disposal plans into rows of ready-to-show text, with the cells in the
// order of kLotColumns and kMethodColumns. Both builders number a holding by its index plus one,
// so "#4" in a lot's row and "2 of #4" in a plan's row are the same holding, at index 3. A lot's
// index must be a place in the items passed with it, since the name is read from there.
std::string holding_label(const RecordList& items, size_t index)
{
    return "#" + std::to_string(index + 1) + " " + text_of(items[index], fields::name);
}

}  // namespace

std::vector<std::vector<std::string>> lot_rows(const RecordList& items, const std::vector<Lot>& lots,
                                               const MoneyFormat& money)
{
    std::vector<std::vector<std::string>> rows;
    for (const Lot& lot : lots)
        rows.push_back({holding_label(items, lot.index), lot.purchase_date.empty() ? "—" : lot.purchase_date,
                        std::to_string(lot.pieces),
                        (lot.cost_per_piece.estimated ? "≈" : "") + money.amount(lot.cost_per_piece.amount),
                        lot.exempt ? "Exempt" : ""});
    return rows;
}

std::vector<std::vector<std::string>> method_rows(const std::vector<DisposalPlan>& plans, const MoneyFormat& money)
{
    std::vector<std::vector<std::string>> rows;
    for (const DisposalPlan& plan : plans) {
        // A plan that cannot be carried out still fills all six cells, with the reason under Taken
        // From and dashes for the amounts.
        if (plan.error) {
            rows.push_back({cost_method_label(plan.method), *plan.error, "—", "—", "—", "—"});
            continue;
        }
        std::string taken;
        bool estimated = false;
        for (const Take& take : plan.takes) {
            taken += (taken.empty() ? "" : ", ") + std::to_string(take.pieces) + " of #" + std::to_string(take.index + 1);
            // One estimated take is enough to mark the plan's cost and gain with ≈; proceeds and
            // fee are shown without it.
            estimated = estimated || take.estimated;
        }
        const std::string about = estimated ? "≈" : "";
        rows.push_back({cost_method_label(plan.method), taken, about + money.amount(plan.cost),
                        money.amount(plan.proceeds), money.amount(plan.fee), about + money.amount(plan.gain())});
    }
    return rows;
}

}  // namespace velmora
