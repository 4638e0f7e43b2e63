// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/tax_year_pdf.h"

#include <QPainter>
#include <QPdfWriter>

#include <array>
#include <cmath>

#include "records/money_format.h"
#include "reports/pdf_report.h"

namespace velmora {
namespace {

// Draws a tax year report as a landscape PDF: a cover with the basis and totals, then a table with
// a tinted row per disposal and its purchases below. Each footer prints the page count, so the
// constructor works it out before drawing starts, and its row arithmetic must stay in step with
// the paging in draw(). One shared position, y_, moves down the page with each text and table row
// and goes back to 0 on a new page. Column titles, width shares and row cells are matched by
// index.
constexpr std::array<const char*, 12> kColumns = {"Sale Date", "Product", "Method", "Bought", "Pieces",
                                                  "Cost as Paid", "Proceeds", "Sale Fee", "Gain",
                                                  "Days Held", "Term", "Exempt"};
// Fractions of the page width, in the order of kColumns. They add up to 1.00, so one column can
// only be widened by narrowing another, or the last ones run off the page.
constexpr std::array<double, 12> kShares = {0.07, 0.17, 0.11, 0.07, 0.05, 0.10, 0.10, 0.08, 0.10, 0.05, 0.05, 0.05};
const QColor kHeaderBackground(0x4F, 0x81, 0xBD);
const QColor kDisposalBackground(0xDC, 0xE6, 0xF1);

class TaxYearPages {
public:
    TaxYearPages(QPdfWriter& writer, QPainter& painter, const TaxYearReport& report)
        : writer_(writer), painter_(painter), report_(report), money_(MoneyFormat::coded(report.currency)),
          scale_(writer.resolution() / 72.0), page_(writer.pageLayout().paintRectPixels(writer.resolution()))
    {
        for (const TaxReportDisposal& d : report.disposals)
            rows_ += 1 + d.purchases.size();
        // Besides the header, 36 points are kept back, which covers the 12-point footer with space
        // to spare. Rows are counted while drawing, not measured, so a new height elsewhere must
        // be allowed for here.
        const double usable = page_.height() - pt(20) - header_height() - pt(16);
        per_page_ = std::max<size_t>(1, static_cast<size_t>(usable / row_height()));
        // One cover page plus the table pages, rounded up: 61 rows at 30 a page give 1 + (61 + 29)
        // / 30 = 4, and no rows give the cover alone.
        pages_ = 1 + (rows_ + per_page_ - 1) / per_page_;
    }

    void draw()
    {
        cover();
        // Starting as if a page were full makes the first row open the first table page; with no
        // disposals none is opened.
        size_t on_page = per_page_;
        for (const TaxReportDisposal& d : report_.disposals) {
            const auto next = [&] {
                // A break may fall between a disposal and its purchases; the column header is then
                // repeated, the disposal's row is not.
                if (on_page == per_page_) {
                    new_page();
                    header();
                    on_page = 0;
                }
                ++on_page;
            };
            next();
            row(disposal_cells(d), true);
            for (const TaxReportPurchase& p : d.purchases) {
                next();
                row(purchase_cells(p), false);
            }
        }
        // new_page() puts a footer on the page it leaves, so the last page needs its own here.
        footer();
    }

private:
    double pt(double points) const { return points * scale_; }
    double row_height() const { return pt(15); }
    double header_height() const { return pt(18); }

    std::string amount(double value, bool estimated) const { return (estimated ? "≈" : "") + money_.amount(value); }

    void text(const QString& line, double points, bool bold, double space_after)
    {
        painter_.setFont(report_font(points, bold));
        const QRectF box(0, y_, page_.width(), page_.height() - y_);
        // Measured with the font just set, so that y_ moves by as many wrapped lines as the text
        // takes.
        const QRectF used = painter_.boundingRect(box, Qt::AlignLeft | Qt::TextWordWrap, line);
        painter_.drawText(box, Qt::AlignLeft | Qt::TextWordWrap, line);
        y_ += used.height() + pt(space_after);
    }

    void cover()
    {
        text(QStringLiteral("Tax Year Report %1").arg(QString::fromStdString(report_.label)), 20, true, 6);
        text(QStringLiteral("Disposals from %1").arg(QString::fromStdString(report_.period)), 11, false, 10);
        for (const std::string& line : report_.basis)
            text(QString::fromStdString(line), 9, false, 4);
        y_ += pt(10);
        const TaxYearTotals& t = report_.totals;
        // Losses are negative sums, so the net is a plain addition: 500 of short gains, -200 of
        // short losses and 300 of long gains give 600.
        const std::pair<const char*, double> totals[] = {
            {"Short-term gains", t.short_gains}, {"Short-term losses", t.short_losses},
            {"Long-term gains", t.long_gains},   {"Long-term losses", t.long_losses},
            {"Exempt gains", t.exempt_gains},    {"Exempt losses", t.exempt_losses},
            {"Net gain, exempt ones aside", t.short_gains + t.short_losses + t.long_gains + t.long_losses}};
        const double line = pt(17);
        for (const auto& [label, value] : totals) {
            painter_.setFont(report_font(11, false));
            painter_.drawText(QRectF(0, y_, page_.width() * 0.3, line), Qt::AlignLeft | Qt::AlignVCenter,
                              QString::fromLatin1(label));
            painter_.setFont(report_font(11, true));
            // The report-wide flag marks every total, even one whose own purchases had exact
            // rates.
            painter_.drawText(QRectF(page_.width() * 0.3, y_, page_.width() * 0.2, line), Qt::AlignRight | Qt::AlignVCenter,
                              QString::fromStdString(amount(value, report_.estimated)));
            y_ += line;
        }
        y_ += pt(8);
        const size_t count = report_.disposals.size();
        text(count == 0   ? QStringLiteral("No sales in this tax year.")
             : count == 1 ? QStringLiteral("1 disposal, listed on the next page with the purchases it used.")
                          : QStringLiteral("%1 disposals, listed from the next page with the purchases each used.").arg(count),
             10, false, 0);
    }

    void new_page()
    {
        // The footer comes first because a page can't be drawn on once the writer has moved to the
        // next.
        footer();
        writer_.newPage();
        y_ = 0;
    }

    // Counts the page as it prints its number, so it must run exactly once per page. The pen goes
    // back to black because later text is drawn with whatever pen is set.
    void footer()
    {
        painter_.setFont(report_font(8, false));
        painter_.setPen(Qt::darkGray);
        const QRectF line(0, page_.height() - pt(12), page_.width(), pt(12));
        painter_.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("Tax Year Report %1").arg(QString::fromStdString(report_.label)));
        painter_.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1 of %2").arg(page_number_++).arg(pages_));
        painter_.setPen(Qt::black);
    }

    void header()
    {
        painter_.fillRect(QRectF(0, y_, page_.width(), header_height()), kHeaderBackground);
        painter_.setPen(Qt::white);
        painter_.setFont(report_font(7.5, true));
        double x = 0;
        for (size_t c = 0; c < kColumns.size(); ++c) {
            const double width = kShares[c] * page_.width();
            // Two points of padding on either side; columns 4 to 9, Pieces to Days Held, are
            // aligned right, and row() must do the same.
            painter_.drawText(QRectF(x + pt(2), y_, width - pt(4), header_height()),
                              (c >= 4 && c <= 9 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                              QString::fromLatin1(kColumns[c]));
            x += width;
        }
        painter_.setPen(Qt::black);
        y_ += header_height();
    }

    // Adds up the purchases: costs of 100 and 150, proceeds of 200 each and fees of 5 each give a
    // gain of 400 - 10 - 250 = 140. One estimated purchase marks all four amounts; what differs by
    // purchase stays blank.
    std::vector<std::string> disposal_cells(const TaxReportDisposal& d) const
    {
        double cost = 0, proceeds = 0, fee = 0;
        bool estimated = false;
        for (const TaxReportPurchase& p : d.purchases) {
            cost += p.cost;
            proceeds += p.proceeds;
            fee += p.fee;
            estimated = estimated || p.estimated;
        }
        return {d.date, d.product, d.method, "", std::to_string(d.pieces()), amount(cost, estimated),
                amount(proceeds, estimated), amount(fee, estimated), amount(proceeds - fee - cost, estimated), "", "", ""};
    }

    // The first three cells are blank because the disposal's row gives them. Unknown days held
    // show a dash, while the term still follows long_term.
    std::vector<std::string> purchase_cells(const TaxReportPurchase& p) const
    {
        return {"", "", "", p.bought.empty() ? "—" : p.bought, std::to_string(p.pieces), amount(p.cost, p.estimated),
                amount(p.proceeds, p.estimated), amount(p.fee, p.estimated), amount(p.gain(), p.estimated),
                p.days_held ? std::to_string(*p.days_held) : "—", p.long_term ? "Long" : "Short",
                p.exempt ? "Exempt" : ""};
    }

    // Needs a cell for each column: they are read by column index with no check of the count.
    void row(const std::vector<std::string>& cells, bool disposal)
    {
        if (disposal)
            painter_.fillRect(QRectF(0, y_, page_.width(), row_height()), kDisposalBackground);
        painter_.setFont(report_font(7.5, disposal));
        // Measured for the writer and not the screen, since the column widths are in the writer's
        // pixels.
        const QFontMetricsF metrics(painter_.font(), &writer_);
        double x = 0;
        for (size_t c = 0; c < kColumns.size(); ++c) {
            const double width = kShares[c] * page_.width();
            // A name from the user's files is cut to its column, never wrapped over the next row.
            const QString shown = metrics.elidedText(QString::fromStdString(cells[c]), Qt::ElideRight, width - pt(4));
            painter_.drawText(QRectF(x + pt(2), y_, width - pt(4), row_height()),
                              (c >= 4 && c <= 9 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, shown);
            x += width;
        }
        y_ += row_height();
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    const TaxYearReport& report_;
    MoneyFormat money_;
    // Device pixels per point: at 1,200 dpi it is 1200 / 72, about 16.7, so a 15-point row is 250
    // pixels high.
    double scale_;
    QRect page_;
    size_t rows_ = 0, per_page_ = 1, pages_ = 1;
    int page_number_ = 1;
    double y_ = 0;
};

}  // namespace

std::optional<std::string> write_tax_year_pdf(const TaxYearReport& report, const std::string& path)
{
    return write_landscape_pdf(path, QStringLiteral("Tax Year Report %1").arg(QString::fromStdString(report.label)),
                               [&report](QPdfWriter& writer, QPainter& painter) -> std::optional<std::string> {
                                   TaxYearPages(writer, painter, report).draw();
                                   return std::nullopt;
                               });
}

}  // namespace velmora
