// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/pdf_report.h"
#include "files/file_io.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include "reports/pdf_text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace velmora {
namespace {

// Writes A4 PDF files with Qt in two ways. write_landscape_pdf prepares a page, lets a caller's
// function draw on it and commits the result from a temporary file; write_pdf_report lays out a
// title, a summary and a table itself, straight at the given path. Its layout lives in PdfPages,
// whose cursor y_ moves down with each piece drawn. The order of calls matters: the columns must
// be measured and the table started before the header is drawn, the header comes before the body
// rows, and finish_grid comes last.
constexpr const char* kFamily = "Helvetica";  // drawn with its metric twin, Nimbus Sans
constexpr int kColumns = 8;
constexpr double kMarginMillimetres = 15;  // leaves a 33-character name its line on A4
constexpr double kCellPadding = 3;         // points, on every side of a cell's text
constexpr double kHeaderSpaceBelow = 12;   // points between a heading and its cell's lower edge
constexpr double kTitleSpaceAfter = 30;
constexpr double kGapBeforeTable = 14.4;   // 0.2 inch
constexpr size_t kRowsPerProgressCall = 200;

const QColor kHeaderBackground(0x4F, 0x81, 0xBD);
const QColor kHeaderText(0xF5, 0xF5, 0xF5);
const QColor kBodyBackground(0xDC, 0xE6, 0xF1);


// How the rows of one kind look: the header row or a body row.
struct RowStyle {
    // Each style has its own cache of widths, because the same text is wider in the bold 10 point
    // header than in an 8 point body cell.
    MeasuredFont type;
    QColor background;
    QColor text;
    double space_below;  // points between the text and the cell's lower edge
};

// Places the pieces of the report in device units of one writer.
class PdfPages {
public:
    // Page size, orientation and margins must be set on the writer beforehand, as the printable
    // area is read once here. A point is 1/72 inch, so at 1200 dots per inch scale_ is 16.67
    // device units per point.
    PdfPages(QPdfWriter& writer, QPainter& painter)
        : writer_(writer),
          painter_(painter),
          scale_(writer.resolution() / 72.0),
          page_(writer.pageLayout().paintRectPixels(writer.resolution())),
          title_(report_font(16, true)),
          body_(report_font(10, false)),
          body_bold_(report_font(10, true)),
          header_row_{MeasuredFont(report_font(10, true), &writer), kHeaderBackground, kHeaderText,
                      kHeaderSpaceBelow},
          body_row_{MeasuredFont(report_font(8, false), &writer), kBodyBackground, Qt::black, kCellPadding}
    {
    }

    double pt(double points) const { return points * scale_; }

    void draw_title(const QString& title)
    {
        painter_.setFont(title_);
        painter_.setPen(Qt::black);
        // Measured against the writer, so that heights come in its device units and not in those
        // of the screen.
        const QFontMetricsF metrics(title_, &writer_);
        const QRectF line(0, y_, page_.width(), metrics.height());
        painter_.drawText(line, Qt::AlignHCenter | Qt::AlignTop, title);
        y_ += metrics.height() + pt(kTitleSpaceAfter);
    }

    // Draws one line of text per entry and moves to a new page when the next line would cross the
    // bottom edge.
    void draw_summary(const std::vector<std::string>& lines)
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            const QFont& font = i == 0 ? body_bold_ : body_;
            painter_.setFont(font);
            const QFontMetricsF metrics(font, &writer_);
            if (y_ + metrics.height() > page_.height())
                new_page();
            painter_.drawText(QRectF(0, y_, page_.width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                              QString::fromStdString(lines[i]));
            y_ += metrics.lineSpacing();
        }
        y_ += pt(kGapBeforeTable);
    }

    // Widths from the widest text of each column; when they do not fit the
    // page, the name column (then every column) gives way and its texts wrap.
    void measure_columns(const std::array<QString, kColumns>& headings,
                         const std::vector<std::array<QString, kColumns>>& rows)
    {
        // Each text is measured in the font it will be drawn in, headings in the header's and
        // cells in the body's.
        std::array<double, kColumns> widest{};
        for (int c = 0; c < kColumns; ++c)
            widest[c] = header_row_.type.advance(headings[c]);
        for (const auto& row : rows)
            for (int c = 0; c < kColumns; ++c)
                widest[c] = std::max(widest[c], body_row_.type.advance(row[c]));
        double total = 0;
        for (int c = 0; c < kColumns; ++c) {
            widths_[c] = widest[c] + 2 * pt(kCellPadding);
            total += widths_[c];
        }
        const double room = page_.width();
        constexpr int kName = 1;
        if (total > room) {
            const double others = total - widths_[kName];
            // The name column takes what the others leave, but keeps at least a quarter of its
            // width. With room 500, others 380 and name 200, it shrinks to 120 and the table fits.
            widths_[kName] = std::max(room - others, widths_[kName] * 0.25);
            total = others + widths_[kName];
        }
        // Reached when the quarter is still too much: with others 480 and name 200, the name stops
        // at 50, and all columns are scaled by 500/530.
        if (total > room) {
            for (double& width : widths_)
                width *= room / total;
            total = room;
        }
        // Centres a table narrower than the page; one that had to shrink starts at the left
        // margin.
        left_ = (room - total) / 2;
        table_width_ = total;
    }

    void draw_header(const std::array<QString, kColumns>& headings)
    {
        draw_row(headings, header_row_, row_height(headings, header_row_));
        // Only the address is kept, for repeating the header on later pages, so headings must
        // outlive the table.
        header_ = &headings;
    }

    // Draws one row, first moving to a new page with a repeated header when the row does not fit
    // below the cursor.
    void draw_body_row(const std::array<QString, kColumns>& cells)
    {
        const double height = row_height(cells, body_row_);
        if (y_ + height > page_.height() && y_ > table_top_) {
            // The grid must be finished first, because new_page resets the table_top_ and y_ that
            // its lines run between.
            finish_grid();
            new_page();
            draw_header(*header_);
        }
        draw_row(cells, body_row_, height);
    }

    // Draws the vertical lines of the table's part on this page in one go, from table_top_ down to
    // the cursor. The horizontal ones come from draw_row.
    void finish_grid()
    {
        if (y_ <= table_top_)
            return;
        painter_.setPen(QPen(Qt::black, pt(1)));
        double x = left_;
        painter_.drawLine(QLineF(x, table_top_, x, y_));
        for (double width : widths_) {
            x += width;
            painter_.drawLine(QLineF(x, table_top_, x, y_));
        }
    }

    // Marks the cursor as the table's top. It has to follow the summary, since both the grid and
    // the limit on row heights count from here.
    void start_table()
    {
        table_top_ = y_;
    }

private:
    // width is that of the whole cell; the padding on both sides is taken off before comparing.
    bool fits(const QString& text, const RowStyle& style, double width) const
    {
        return style.type.fits(text, width - 2 * pt(kCellPadding));
    }

    double text_height(const QString& text, const RowStyle& style, double width) const
    {
        const double room = width - 2 * pt(kCellPadding);
        // The cached width answers for most short cells, which spares them a text layout.
        if (fits(text, style, width))
            return style.type.metrics().height();
        QTextLayout layout(text, style.type.font(), &writer_);
        layout.setTextOption(wrapping());
        layout.beginLayout();
        double height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text the line takes, so it must be set before the height
            // is read and the next line is created.
            line.setLineWidth(room);
            height += line.height();
        }
        layout.endLayout();
        return height;
    }

    // Used both for measuring and for drawing, so that the text wraps in the same places each
    // time. A word wider than its cell is broken inside the word.
    static QTextOption wrapping()
    {
        QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return option;
    }

    // The tallest cell sets the height of the row. A body row with 9 points of text gets 3 + 9 + 3
    // = 15 points, a header row with 12 points gets 3 + 12 + 12 = 27.
    double row_height(const std::array<QString, kColumns>& cells, const RowStyle& style) const
    {
        double text = 0;
        for (int c = 0; c < kColumns; ++c)
            text = std::max(text, text_height(cells[c], style, widths_[c]));
        // A row taller than a page is cut at the page's end.
        return std::min(pt(kCellPadding) + text + pt(style.space_below), page_.height() - table_top_);
    }

    // Draws a row at the cursor and moves the cursor to its lower edge. The background goes first,
    // as it would otherwise cover the text.
    void draw_row(const std::array<QString, kColumns>& cells, const RowStyle& style, double height)
    {
        painter_.fillRect(QRectF(left_, y_, table_width_, height), style.background);
        painter_.setFont(style.type.font());
        painter_.setPen(style.text);
        double x = left_;
        for (int c = 0; c < kColumns; ++c) {
            const QRectF inside(x + pt(kCellPadding), y_ + pt(kCellPadding), widths_[c] - 2 * pt(kCellPadding),
                                height - pt(kCellPadding) - pt(style.space_below));
            // The quick way by known width is tried first. A text that fits but was refused holds
            // a line break and goes to Qt's own layout; one that is too wide is wrapped.
            const bool drawn = style.type.draw_line(painter_, inside, cells[c], Qt::AlignHCenter | Qt::AlignTop);
            if (!drawn && fits(cells[c], style, widths_[c]))
                painter_.drawText(inside, Qt::AlignHCenter | Qt::AlignTop, cells[c]);
            else if (!drawn)
                painter_.drawText(inside, cells[c], wrapping());
            x += widths_[c];
        }
        // Both edges: the next row's background covers half of a shared line.
        painter_.setPen(QPen(Qt::black, pt(1)));
        painter_.drawLine(QLineF(left_, y_, left_ + table_width_, y_));
        y_ += height;
        painter_.drawLine(QLineF(left_, y_, left_ + table_width_, y_));
    }

    // Coordinates start again at the top of the printable area. The header is not repeated here,
    // because the summary can also run onto a new page.
    void new_page()
    {
        writer_.newPage();
        y_ = 0;
        table_top_ = 0;
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    double scale_;
    // Only its width and height are used, as drawing starts at 0, 0 in the printable area.
    QRectF page_;
    QFont title_, body_, body_bold_;
    RowStyle header_row_, body_row_;
    std::array<double, kColumns> widths_{};
    // Borrowed from the caller of draw_header, and null until the first header is drawn.
    const std::array<QString, kColumns>* header_ = nullptr;
    double left_ = 0;
    double table_width_ = 0;
    // Where the table starts on the current page: below the summary on its first page, 0 on later
    // ones.
    double table_top_ = 0;
    // The next free position, in device units from the top of the printable area.
    double y_ = 0;
};

// Converted once, so that measuring, row heights and drawing share the same strings.
std::array<QString, kColumns> texts_of(const std::array<std::string, kColumns>& cells)
{
    std::array<QString, kColumns> texts;
    for (int c = 0; c < kColumns; ++c)
        texts[c] = QString::fromStdString(cells[c]);
    return texts;
}

}  // namespace

std::optional<std::string> write_landscape_pdf(const std::string& path, const QString& title,
                                               const std::function<std::optional<std::string>(QPdfWriter&, QPainter&)>& draw)
{
    TempFileBeside temporary(path);
    if (!temporary.ok())
        return temporary.error();
    {
        // The inner block destroys the painter and the writer before the commit, so the file is
        // complete and closed by then.
        QPdfWriter writer(QString::fromStdString(temporary.path()));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Velmora"));
        QPainter painter;
        if (!painter.begin(&writer))
            return "the PDF could not be written to '" + path + "'";
        // A failure or cancellation returns before the commit, which leaves the target as it was.
        if (auto stopped = draw(writer, painter)) {
            painter.end();
            return stopped;
        }
        // Checked after end(), which finishes the document; an empty file also counts as a
        // failure.
        if (!painter.end() || QFileInfo(QString::fromStdString(temporary.path())).size() == 0)
            return "the PDF could not be written to '" + path + "'";
    }
    if (FileResult committed = temporary.commit(); !committed.ok)
        return committed.error;
    return std::nullopt;
}

std::optional<std::string> write_pdf_report(const PdfContents& contents, const std::string& path,
                                            const PdfProgress& progress)
{
    QPdfWriter writer(QString::fromStdString(path));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    const double margin = kMarginMillimetres;
    writer.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
    writer.setTitle(QString::fromStdString(contents.title));
    writer.setCreator(QStringLiteral("Velmora"));
    QPainter painter;
    if (!painter.begin(&writer))
        return "the PDF could not be written to '" + path + "'";

    // Declared before pages, which keeps a pointer to it for the repeated headers.
    const std::array<QString, kColumns> headings = texts_of(contents.headings);
    std::vector<std::array<QString, kColumns>> rows;
    rows.reserve(contents.rows.size());
    for (const auto& row : contents.rows)
        rows.push_back(texts_of(row));

    PdfPages pages(writer, painter);
    pages.draw_title(QString::fromStdString(contents.title));
    pages.draw_summary(contents.summary_lines);
    // Needs every row at once, because a column's width depends on its widest text.
    pages.measure_columns(headings, rows);
    pages.start_table();
    pages.draw_header(headings);
    for (size_t r = 0; r < rows.size(); ++r) {
        // Asked before rows 0, 200, 400 and so on: 450 rows give three calls, and an empty table
        // gives none. The final count is not reported.
        if (progress && r % kRowsPerProgressCall == 0 && !progress(r, rows.size())) {
            painter.end();
            return std::string(kPdfCancelled);
        }
        pages.draw_body_row(rows[r]);
    }
    // Closes the last page's grid; draw_body_row closed those of earlier pages.
    pages.finish_grid();
    if (!painter.end() || QFileInfo(QString::fromStdString(path)).size() == 0)
        return "the PDF could not be written to '" + path + "'";
    return std::nullopt;
}

QFont report_font(double points, bool bold)
{
    QFont font(QString::fromLatin1(kFamily));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace velmora
