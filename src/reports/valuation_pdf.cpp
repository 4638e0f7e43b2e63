// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/valuation_pdf.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <array>

#include "files/file_io.h"
#include "reports/pdf_text.h"
#include "reports/holding_page_boxes.h"
#include "reports/report_pictures.h"

namespace velmora {
namespace {

// Draws the valuation report in one pass down a shared vertical position, y_: cover first, then a
// table for each metal group, then, when asked, a page for each holding. The page count is worked
// out beforehand by replaying the same heights without painting, because a footer is drawn as its
// page ends and has to know the total by then. Pictures are queued at construction in drawing
// order and taken by a running index, so the queueing and the drawing must walk the holdings
// alike. write_valuation_pdf() sets the call order: page count, cover, holdings, finish.
constexpr double kThumbnailPoints = 36;  // half an inch: a coin is told from a bar
constexpr size_t kColumns = kValuationColumns.size();
// Shares of the table's width, column by column.
// The amounts carry their currency's code, so their columns are the wider.
constexpr std::array<double, kColumns> kShares = {0.05, 0.13, 0.04, 0.065, 0.045, 0.065, 0.065,
                                                  0.11, 0.08, 0.09, 0.105, 0.09, 0.065};
const QColor kHeaderBackground(0x4F, 0x81, 0xBD);
const QColor kSubtotalBackground(0xDC, 0xE6, 0xF1);

QFont font_of(double points, bool bold) { return report_font(points, bold); }

// Positions and heights are held in the writer's pixels, and lengths given in points pass through
// pt() first. y_ is the top of the free space on the current page: each drawing step moves it down
// by what it used, and new_page() puts it back to 0. The contents and options are kept by
// reference, so they must outlive the object.
class ValuationPages {
public:
    ValuationPages(QPdfWriter& writer, QPainter& painter, const ValuationContents& contents,
                   const ValuationPdfOptions& options)
        : writer_(writer), painter_(painter), contents_(contents), options_(options),
          scale_(writer.resolution() / 72.0), page_(writer.pageLayout().paintRectPixels(writer.resolution())),
          body_(font_of(8, false), &writer), bold_(font_of(8, true), &writer),
          small_note_(font_of(5, false), &writer), large_note_(font_of(14, false), &writer),
          page_line_(font_of(11, false), &writer)
    {
        // Each column starts where the shares before it end: Picture at 0, Name at 0.05 of the
        // width, Pieces at 0.18. The shares add up to 1, so the last column ends at the page's
        // edge. The first share has to hold a 36-point thumbnail set in by 2 points, which takes a
        // table at least 760 points wide.
        double x = 0;
        for (size_t c = 0; c < kColumns; ++c) {
            left_[c] = x;
            x += kShares[c] * page_.width();
        }
    }

    // Points to the writer's pixels: at 300 dots per inch the scale is 300 / 72, so 36 points
    // become 150 pixels.
    double pt(double points) const { return points * scale_; }

    void cover()
    {
        text_line(QStringLiteral("Valuation Report"), font_of(22, true), Qt::AlignHCenter, 14);
        for (const std::string& line : contents_.cover)
            text_line(QString::fromStdString(line), font_of(10, false), Qt::AlignLeft, 3);
        y_ += pt(12);
        const QFont label = font_of(11, false);
        const QFont figure = font_of(11, true);
        // Measured in the bold font of the figures and used for label and figure alike, so both
        // centre on the same line. On a page 800 points wide the label has 0 to 320 and the figure
        // ends flush right at 480.
        const double row = QFontMetricsF(figure, &writer_).height() + pt(4);
        for (const auto& [name, value] : contents_.totals) {
            painter_.setFont(label);
            painter_.drawText(QRectF(0, y_, page_.width() * 0.4, row), Qt::AlignLeft | Qt::AlignVCenter,
                              QString::fromStdString(name));
            painter_.setFont(figure);
            painter_.drawText(QRectF(page_.width() * 0.4, y_, page_.width() * 0.2, row),
                              Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(value));
            y_ += row;
        }
        y_ += pt(10);
        for (const std::string& term : contents_.terms)
            wrapped_text(QString::fromStdString(term), font_of(9, false), 4);
        // Where the owner signs the schedule for an insurer.
        y_ += pt(28);
        text_line(QStringLiteral("Signed: ______________________________          Date: ____________________"),
                  font_of(11, false), Qt::AlignLeft, 4);
    }

    // A paragraph as wide as the page, on as many lines as it takes.
    void wrapped_text(const QString& text, const QFont& font, double space_after)
    {
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        // The rectangle only gives the width to wrap at and the place to start. boundingRect()
        // measures with the painter's current font, so the font is set before it, and the height
        // it returns is what moves y_ on.
        QRectF bounds(0, y_, page_.width(), page_.height());
        bounds = painter_.boundingRect(bounds, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        painter_.drawText(bounds, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        y_ += bounds.height() + pt(space_after);
    }

    // Every group's rows; false when the progress says stop.
    bool holdings(const PdfProgress& progress, size_t total)
    {
        // Counts rows through both passes, table and own pages, to match a total that is doubled
        // when each holding has its own page.
        size_t drawn = 0;
        // While a picture is being decoded the window stays alive and Cancel is heard.
        bool cancelled = false;
        // Holds references to this call's locals, so it may run only while holdings() is running;
        // finish() takes no picture. It returns true to go on, which is also the answer when no
        // progress callback was given.
        waiting_ = [&] {
            cancelled = progress && !progress(drawn, total);
            return !cancelled;
        };
        bool first = true;
        for (const ValuationGroup& group : contents_.groups) {
            // A group starts on the page the last one ended on when its heading, header and a row fit.
            if (first || y_ + pt(20 + 16 + kThumbnailPoints + 4) > bottom())
                new_page();
            else
                y_ += pt(14);
            first = false;
            text_line(QString::fromStdString(group.heading), font_of(14, true), Qt::AlignLeft, 6);
            header();
            for (const ValuationRow& row : group.rows) {
                // Progress is reported before rows 0, 50, 100 and so on, while a cancel heard
                // during a picture is kept in the flag and seen here without waiting for the next
                // fiftieth row.
                if (cancelled || (progress && drawn % 50 == 0 && !progress(drawn, total)))
                    return false;
                holding(row);
                ++drawn;
            }
            // Goes through cells() like a row, so a subtotal that no longer fits lands on a new
            // page under a repeated header.
            cells(group.subtotal, bold_, kSubtotalBackground, pt(16));
        }
        if (!options_.page_per_holding)
            return true;
        for (const ValuationGroup& group : contents_.groups)
            for (const ValuationRow& row : group.rows) {
                if (cancelled || (progress && drawn % 50 == 0 && !progress(drawn, total)))
                    return false;
                holding_page(row);
                ++drawn;
            }
        return !cancelled;
    }

    // new_page() draws the footer of the page it leaves, so the last page has none until this is
    // called, once, after all else is drawn.
    void finish() { footer(); }

    // The pages the report will take, by the same heights the drawing uses
    // (a row's height never depends on its texts or picture), so that every
    // footer can say "Page 2 of 7".
    int count_pages() const
    {
        int pages = 1;  // the cover
        double y = 0;
        const double heading = QFontMetricsF(font_of(14, true), &writer_).height() + pt(6);
        const double header = pt(16);
        const double row = pt(kThumbnailPoints + 4);
        // As cells() and holding(): a line that does not fit goes on a new page, under the header.
        auto place = [&](double height) {
            if (y + height > bottom()) {
                ++pages;
                y = header;
            }
            y += height;
        };
        bool first = true;
        size_t holdings = 0;
        for (const ValuationGroup& group : contents_.groups) {
            // The same test as in holdings(), 76 points in all; the first group turns the page
            // regardless, to leave the cover.
            if (first || y + pt(20 + 16 + kThumbnailPoints + 4) > bottom()) {
                ++pages;
                y = 0;
            } else {
                y += pt(14);
            }
            first = false;
            y += heading;
            place(header);
            for (size_t r = 0; r < group.rows.size(); ++r)
                place(row);
            place(pt(16));
            holdings += group.rows.size();
        }
        // A holding's own page turns the page once and does not break again, so it adds exactly
        // one.
        return pages + (options_.page_per_holding ? static_cast<int>(holdings) : 0);
    }
    // To be called before the first page ends; while the count is 0 a footer says just "Page 2".
    void set_page_count(int pages) { page_count_ = pages; }

private:
    void text_line(const QString& text, const QFont& font, Qt::Alignment align, double space_after)
    {
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        // The metrics are taken for the writer, so the height comes out in its pixels and not in
        // those of the screen.
        const double height = QFontMetricsF(font, &writer_).height();
        painter_.drawText(QRectF(0, y_, page_.width(), height), align | Qt::AlignTop, text);
        y_ += height + pt(space_after);
    }

    void footer()
    {
        painter_.setFont(font_of(8, false));
        painter_.setPen(Qt::darkGray);
        const double height = QFontMetricsF(font_of(8, false), &writer_).height();
        const QRectF line(0, page_.height() - height, page_.width(), height);
        painter_.drawText(line, Qt::AlignLeft,
                          QStringLiteral("Valuation as of %1").arg(QString::fromStdString(contents_.as_of)));
        painter_.drawText(line, Qt::AlignRight,
                          page_count_ > 0 ? QStringLiteral("Page %1 of %2").arg(page_number_).arg(page_count_)
                                          : QStringLiteral("Page %1").arg(page_number_));
        painter_.setPen(Qt::black);
    }

    // The lowest point content may reach: 18 points are kept free for the footer's line of 8-point
    // text.
    double bottom() const { return page_.height() - pt(18); }

    void new_page()
    {
        footer();
        writer_.newPage();
        ++page_number_;
        y_ = 0;
    }

    void header()
    {
        std::vector<std::string> names(kValuationColumns.begin(), kValuationColumns.end());
        painter_.setPen(Qt::white);
        cells(names, bold_, kHeaderBackground, pt(16), Qt::white);
        painter_.setPen(Qt::black);
    }

    // Draws one table line and moves y_ below it. The page break comes before the font and ink are
    // set, because new_page() and header() change both. header() itself calls this function, but
    // right after new_page() y_ is 0 and its 16 points fit, so the calls go no deeper.
    void cells(const std::vector<std::string>& texts, const MeasuredFont& type, const QColor& background,
               double height, const QColor& ink = Qt::black)
    {
        if (y_ + height > bottom()) {
            new_page();
            header();
        }
        painter_.fillRect(QRectF(0, y_, page_.width(), height), background);
        painter_.setFont(type.font());
        painter_.setPen(ink);
        // Stops at the shorter of the two, so a line with fewer texts than columns leaves the rest
        // blank.
        for (size_t c = 0; c < kColumns && c < texts.size(); ++c) {
            if (texts[c].empty())
                continue;
            const QRectF box(left_[c] + pt(2), y_, kShares[c] * page_.width() - pt(4), height);
            const QString text = QString::fromStdString(texts[c]);
            if (type.draw_line(painter_, box, text, Qt::AlignLeft | Qt::AlignVCenter))
                continue;
            // A text too wide for its column takes the lines the row has, broken between words where it can.
            const int wrap = text.contains(QLatin1Char(' ')) ? int(Qt::TextWordWrap) : int(Qt::TextWrapAnywhere);
            painter_.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | wrap, text);
        }
        painter_.setPen(Qt::black);
        y_ += height;
    }

    // Where a holding's own page draws its picture, below its name.
    QRectF page_picture_box() const
    {
        const double top = QFontMetricsF(font_of(16, true), &writer_).height() + pt(8);
        return QRectF(0, top, page_.width() * 0.55, bottom() - top);
    }

    // Shared by picture_uses() and holding_page(), so the pictures queued for a page are the ones
    // drawn there, in the same boxes.
    HoldingPageBoxes page_boxes(const ValuationRow& row) const
    {
        return holding_page_boxes(row, page_picture_box(), pt(8), page_line_.metrics().height() + pt(2));
    }

    // Every picture in the order the pages draw them, with the box it fills in points.
    std::vector<PictureUse> picture_uses() const
    {
        std::vector<PictureUse> uses;
        const auto path_of = [this](const std::string& relative) {
            return relative.empty() ? std::string() : options_.data_folder + "/" + relative;
        };
        // All thumbnails come first and the own pages' pictures after them, as holdings() draws
        // them. A holding without a picture is queued with an empty path, so the index stays in
        // step.
        for (const ValuationGroup& group : contents_.groups)
            for (const ValuationRow& row : group.rows)
                uses.push_back({path_of(thumbnail_of(row)), QSizeF(kThumbnailPoints, kThumbnailPoints)});
        if (options_.page_per_holding)
            for (const ValuationGroup& group : contents_.groups)
                for (const ValuationRow& row : group.rows) {
                    const HoldingPageBoxes boxes = page_boxes(row);
                    // The boxes are in pixels and the queue takes points, hence the division by
                    // the scale.
                    if (boxes.picture)
                        uses.push_back({path_of(row.image), boxes.picture->size() / scale_});
                    for (const HoldingPageBoxes::Face& face : boxes.faces)
                        uses.push_back({path_of(*face.path), face.box.size() / scale_});
                }
        return uses;
    }

    void picture(const std::string& relative, const QRectF& box, const MeasuredFont& note)
    {
        // The index moves on for each call, picture or not; a skipped or extra call would give all
        // later holdings the wrong picture.
        const QImage image = pictures_.take(next_picture_++, waiting_);
        if (image.isNull()) {
            painter_.setPen(QPen(Qt::gray, 0, Qt::DashLine));
            painter_.drawRect(box);
            const QString text = relative.empty() ? QStringLiteral("No picture") : QStringLiteral("Picture unreadable");
            painter_.setFont(note.font());
            if (!note.draw_line(painter_, box, text, Qt::AlignCenter))
                painter_.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
            painter_.setPen(Qt::black);
            return;
        }
        // Fits the picture inside the box and centres it: 400 by 200 in a box of 36 by 36 becomes
        // 36 by 18, with 9 left free above and below.
        const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        painter_.drawImage(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
    }

    void holding(const ValuationRow& row)
    {
        const double height = pt(kThumbnailPoints + 4);
        // Checked here although cells() checks too: the picture is drawn first, and a break
        // between the two would leave it on one page and its texts on the next.
        if (y_ + height > bottom()) {
            new_page();
            header();
        }
        picture(thumbnail_of(row), QRectF(left_[0] + pt(2), y_ + pt(2), pt(kThumbnailPoints), pt(kThumbnailPoints)),
                small_note_);
        // In the order of kValuationColumns. The first text is empty because the thumbnail already
        // fills that column, and the transparent background below keeps the fill from covering it.
        const std::vector<std::string> texts = {"",           row.name,       row.pieces,  row.weight, row.purity,
                                                row.fine_weight, row.purchase_date, row.purchase_price, row.grading,
                                                row.melt,     row.market,     row.insured, row.invoice};
        // Kept because cells() moves y_ past the row, and the grey rule is placed from the row's
        // top.
        const double top = y_;
        cells(texts, body_, Qt::transparent, height);
        painter_.setPen(QPen(QColor(0xCC, 0xCC, 0xCC), 0));
        painter_.drawLine(QPointF(0, top + height), QPointF(page_.width(), top + height));
        painter_.setPen(Qt::black);
    }

    void holding_page(const ValuationRow& row)
    {
        new_page();
        text_line(QString::fromStdString(row.name), font_of(16, true), Qt::AlignLeft, 8);
        const HoldingPageBoxes boxes = page_boxes(row);
        if (boxes.picture)
            picture(row.image, *boxes.picture, large_note_);
        for (const HoldingPageBoxes::Face& face : boxes.faces) {
            picture(*face.path, face.box, large_note_);
            painter_.setFont(page_line_.font());
            const QRectF caption(face.box.left(), face.box.bottom() + pt(2), face.box.width(),
                                 page_line_.metrics().height());
            if (!page_line_.draw_line(painter_, caption, face.name, Qt::AlignHCenter | Qt::AlignVCenter))
                painter_.drawText(caption, Qt::AlignHCenter | Qt::AlignVCenter, face.name);
        }
        // The picture area ends at 0.55 of the width, so the texts start clear of it.
        const double x = page_.width() * 0.6;
        const std::pair<const char*, const std::string*> lines[] = {
            {"Metal", &row.metal},        {"Location", &row.location},     {"Pieces", &row.pieces},          {"Weight", &row.weight},
            {"Purity", &row.purity},      {"Fine weight", &row.fine_weight}, {"Bought", &row.purchase_date},
            {"Price paid", &row.purchase_price}, {"Grading", &row.grading},     {"Melt value", &row.melt},
            {"Market value", &row.market}, {"Insured value", &row.insured},   {"Invoice", &row.invoice},
            {"Serial number", &row.serial_number}};
        const double line = page_line_.metrics().height() + pt(4);
        // A local position is enough, since the next thing drawn after this page, if anything,
        // starts with new_page().
        double y = y_;
        painter_.setFont(page_line_.font());
        for (const auto& [label, value] : lines) {
            const QRectF box(x, y, page_.width() - x, line);
            const QString text = QStringLiteral("%1: %2").arg(QString::fromLatin1(label), QString::fromStdString(*value));
            if (!page_line_.draw_line(painter_, box, text, Qt::AlignLeft | Qt::AlignVCenter))
                painter_.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
            y += line;
        }
        // Notes take the lines left on the page, broken between words.
        painter_.drawText(QRectF(x, y, page_.width() - x, std::max(0.0, bottom() - y)),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          QStringLiteral("Notes: ") + QString::fromStdString(row.notes));
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    const ValuationContents& contents_;
    const ValuationPdfOptions& options_;
    double scale_;
    // Only its width and height are used: the painter's origin is already the corner inside the
    // margins.
    QRect page_;
    MeasuredFont body_, bold_, small_note_, large_note_, page_line_;
    std::array<double, kColumns> left_{};
    double y_ = 0;
    int page_number_ = 1;
    int page_count_ = 0;
    // Members are initialised in the order they are declared, and picture_uses() reads the
    // contents, options, scale, page size and page_line_, so this has to stay below them.
    PictureQueue pictures_{picture_uses()};
    size_t next_picture_ = 0;
    std::function<bool()> waiting_;
};

}  // namespace

std::optional<std::string> write_valuation_pdf(const ValuationContents& contents, const std::string& path,
                                               const ValuationPdfOptions& options, const PdfProgress& progress)
{
    // The number of drawing steps for the progress: 3 holdings count 3, or 6 when each is drawn
    // again on its own page.
    size_t total = 0;
    for (const ValuationGroup& group : contents.groups)
        total += group.rows.size();
    if (options.page_per_holding)
        total *= 2;
    return write_landscape_pdf(path, QStringLiteral("Valuation Report"),
                               [&](QPdfWriter& writer, QPainter& painter) -> std::optional<std::string> {
                                   ValuationPages pages(writer, painter, contents, options);
                                   pages.set_page_count(pages.count_pages());
                                   pages.cover();
                                   // A cancel returns before finish(), leaving the last page
                                   // without its footer, which does not matter as no file is kept.
                                   if (!pages.holdings(progress, total))
                                       return std::string(kPdfCancelled);
                                   pages.finish();
                                   return std::nullopt;
                               });
}

}  // namespace velmora
