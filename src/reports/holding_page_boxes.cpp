// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/holding_page_boxes.h"

#include <algorithm>
#include <utility>

namespace velmora {

// Divides area into boxes for a holding's picture and its faces, without drawing anything. With
// neither face path set, the picture gets the whole area; otherwise an image takes the upper half
// and the faces go below it. The path pointers in the result point into row, so row must outlive
// it.
HoldingPageBoxes holding_page_boxes(const ValuationRow& row, const QRectF& area, double gap, double caption_height)
{
    HoldingPageBoxes boxes;
    if (row.obverse.empty() && row.reverse.empty()) {
        boxes.picture = area;
        return boxes;
    }
    double top = area.top();
    if (!row.image.empty()) {
        boxes.picture = QRectF(area.left(), area.top(), area.width(), area.height() / 2);
        top += area.height() / 2 + gap;
    }
    const double width = (area.width() - gap) / 2;
    // Square, as coins are: the caption sits right below, not at the page's foot.
    const double height = std::min(width, area.bottom() - top - caption_height);
    double left = area.left();
    for (const auto& [name, path] : {std::pair{QStringLiteral("Obverse"), &row.obverse},
                                     std::pair{QStringLiteral("Reverse"), &row.reverse}}) {
        // A skipped face does not move left, so a lone reverse takes the left half.
        if (path->empty())
            continue;
        boxes.faces.push_back({name, QRectF(left, top, width, height), path});
        left += width + gap;
    }
    return boxes;
}

}  // namespace velmora
