// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

#include <cstdint>
#include <optional>

#include "json/json_value.h"

namespace velmora {

// The location drop-down of Add and Edit Item: "No location", then each
// location by name, starting at preset.
class LocationPicker final : public QComboBox {
    Q_OBJECT
public:
    LocationPicker(const RecordList& locations, std::optional<std::int64_t> preset, QWidget* parent);
    std::optional<std::int64_t> chosen() const;
    // Writes the choice into the record.
    void apply_to(JsonValue& record) const;
};

}  // namespace velmora
