// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "dialogs/dialog_context.h"

namespace velmora {

class Collection;
class KeptSettings;
struct DisplayState;
struct MetalPrices;

// Where pieces are kept: the Locations dialog, moving a holding's pieces
// from the row menu or the Tools menu, the location a new holding starts
// at, and whether location names are shown.
class LocationsController {
public:
    struct Hooks {
        std::function<DialogContext()> dialog_context;
        // The holding selected in the Portfolio tab; with none, says the warning.
        std::function<std::optional<size_t>(const QString&)> selected_item_or_warn;
        std::function<void()> refresh_history;
    };
    LocationsController(Collection& collection, const DisplayState& display, KeptSettings& settings, Hooks hooks)
        : collection_(collection), display_(display), settings_(settings), hooks_(std::move(hooks))
    {
    }

    void show_locations();
    void move_pieces_selected();
    void show_move_pieces_dialog(size_t item_index);

    // Where the holding added last was placed, kept across starts, while it exists.
    std::optional<std::int64_t> last_location() const;
    void keep_last_location(std::optional<std::int64_t> id);
    bool mask_names() const;
    void set_mask_names(bool on);
    // Said once at start: each location whose insured value passes its limit.
    std::vector<QString> over_limit_notes(const MetalPrices& prices) const;

private:
    Collection& collection_;
    const DisplayState& display_;
    KeptSettings& settings_;
    Hooks hooks_;
};

}  // namespace velmora
