// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

#include <cstdint>
#include <optional>

#include "json/json_value.h"

namespace velmora {

// The location drop-down of Add and Edit Item: "No location", then each
// location by name. A new holding starts at the location chosen last in this
// run; a holding being edited at its own.
class LocationPicker final : public QComboBox {
    Q_OBJECT
public:
    LocationPicker(const RecordList& locations, std::optional<std::int64_t> preset, QWidget* parent);
    // For a new holding: the location chosen last, when it still exists.
    static std::optional<std::int64_t> last_used();

    std::optional<std::int64_t> chosen() const;
    // Writes the choice into the record and keeps it as the last used.
    void apply_to(JsonValue& record) const;
};

}  // namespace velmora
