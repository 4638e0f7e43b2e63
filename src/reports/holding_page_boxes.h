// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "reports/valuation_contents.h"

namespace velmora {

// Where a holding's own page of the valuation report draws its picture and
// its two faces within area: the faces share the lower half (all of it
// without a picture), side by side, each well over an inch, a caption's
// height left below each.
struct HoldingPageBoxes {
    struct Face {
        QString name;  // "Obverse", "Reverse"
        QRectF box;
        const std::string* path;
    };
    std::optional<QRectF> picture;
    std::vector<Face> faces;  // drawn after the picture
};

HoldingPageBoxes holding_page_boxes(const ValuationRow& row, const QRectF& area, double gap, double caption_height);

}  // namespace velmora
