// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/location_picker.h"

#include "records/location_record.h"

namespace velmora {

// Fills a drop-down from location_choices() and hands the pick back as an id. The id travels as
// each entry's item data, with an invalid QVariant for a choice without one; chosen() turns that
// back into nullopt, and apply_to() passes the result to set_location().
LocationPicker::LocationPicker(const RecordList& locations, std::optional<std::int64_t> preset, QWidget* parent)
    : QComboBox(parent)
{
    setObjectName(QStringLiteral("location_picker"));
    for (const LocationChoice& choice : location_choices(locations)) {
        addItem(QString::fromStdString(choice.label), choice.id ? QVariant::fromValue<qlonglong>(*choice.id) : QVariant());
        // The entry just added is the last, hence count() - 1. A preset that matches no choice
        // leaves the first entry current.
        if (choice.id && choice.id == preset)
            setCurrentIndex(count() - 1);
    }
}

std::optional<std::int64_t> LocationPicker::chosen() const
{
    const QVariant data = currentData();
    return data.isValid() ? std::optional<std::int64_t>(data.toLongLong()) : std::nullopt;
}

void LocationPicker::apply_to(JsonValue& record) const
{
    set_location(record, chosen());
}

}  // namespace velmora
