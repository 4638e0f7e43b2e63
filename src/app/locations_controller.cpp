// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/locations_controller.h"

#include "app/display_state.h"
#include "app/kept_settings.h"
#include "collection/collection.h"
#include "dialogs/locations_dialog.h"
#include "dialogs/move_pieces_dialog.h"
#include "present/location_totals.h"
#include "records/location_record.h"

namespace velmora {

void LocationsController::show_locations()
{
    auto* dialog = new LocationsDialog(hooks_.dialog_context());
    // Nothing here keeps the pointer, so the dialog frees itself when it is closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void LocationsController::move_pieces_selected()
{
    const std::optional<size_t> index = hooks_.selected_item_or_warn(QStringLiteral("Please select an item to move"));
    // The hook has already warned about an empty selection, so nothing more is said here.
    if (!index)
        return;
    show_move_pieces_dialog(*index);
}

void LocationsController::show_move_pieces_dialog(size_t item_index)
{
    auto* dialog = new MovePiecesDialog(hooks_.dialog_context(), item_index);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

std::optional<std::int64_t> LocationsController::last_location() const
{
    const std::optional<std::int64_t> id = settings_->last_location_id();
    // The kept ID may name a location that has since been removed, so it counts only while the
    // list still has it. The setting itself is left alone.
    if (id && location_index(collection_.lists.locations, *id))
        return id;
    return std::nullopt;
}

void LocationsController::keep_last_location(std::optional<std::int64_t> id)
{
    // Compared with the raw setting, not with last_location(). If 7 is kept but location 7 is
    // gone, passing none still differs from 7 and clears it; an equal value saves a file write.
    if (id == settings_->last_location_id())
        return;
    settings_->set_last_location_id(id);
    settings_.keep();
}

bool LocationsController::mask_names() const { return settings_->mask_location_names(); }

void LocationsController::set_mask_names(bool on)
{
    if (on == mask_names())
        return;
    settings_->set_mask_location_names(on);
    // The user made this choice, so a failure to keep it is told to them, whereas the last
    // location's failure is only printed.
    settings_.keep_chosen();
    hooks_.refresh_history();
}

std::vector<QString> LocationsController::over_limit_notes(const MetalPrices& prices) const
{
    std::vector<QString> notes;
    // Without locations there is nothing to total, so the valuation is skipped.
    if (collection_.lists.locations.empty())
        return notes;
    const auto totals = location_totals({collection_.lists.bullion_items, collection_.lists.locations, prices,
                                         display_.currency, display_.rates, collection_.daily_archive});
    const MoneyFormat money = display_.screen_money();
    // Amounts are written in the screen's money format, and the masking choice is passed along so
    // that it applies to these notes too.
    for (const std::string& line :
         over_limit_lines(totals, [&money](double amount) { return money.amount(amount); }, mask_names()))
        notes.push_back(QString::fromStdString(line));
    return notes;
}

}  // namespace velmora
