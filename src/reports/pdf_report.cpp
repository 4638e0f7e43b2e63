// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/pdf_report.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace velmora {
namespace {

constexpr const char* kFamily = "Helvetica";  // drawn with its metric twin, Nimbus Sans

QTextCharFormat font(double points, bool bold, const QColor& colour = Qt::black)
{
    QTextCharFormat f;
    f.setFontFamilies({QString::fromLatin1(kFamily)});
    f.setFontPointSize(points);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setForeground(colour);
    return f;
}

void add_table(QTextCursor& cursor, const PdfContents& contents)
{
    QTextTableFormat table_format;
    table_format.setHeaderRowCount(1);
    table_format.setBorder(1);
    table_format.setBorderBrush(Qt::black);
    table_format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    table_format.setBorderCollapse(true);
    table_format.setCellSpacing(0);
    table_format.setCellPadding(3);
    table_format.setAlignment(Qt::AlignHCenter);
    const int rows = static_cast<int>(contents.rows.size()) + 1;
    QTextTable* table = cursor.insertTable(rows, 8, table_format);

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    for (int r = 0; r < rows; ++r) {
        const bool header = r == 0;
        for (int c = 0; c < 8; ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            QTextTableCellFormat cell_format;
            cell_format.setBackground(QColor(header ? QStringLiteral("#4F81BD") : QStringLiteral("#DCE6F1")));
            if (header)
                cell_format.setBottomPadding(12);
            cell.setFormat(cell_format);
            QTextCursor at = cell.firstCursorPosition();
            at.setBlockFormat(centred);
            // Plain text: a name is never read as markup.
            const std::string& text = header ? contents.headings[static_cast<size_t>(c)]
                                             : contents.rows[static_cast<size_t>(r - 1)][static_cast<size_t>(c)];
            at.insertText(QString::fromStdString(text),
                          header ? font(10, true, QColor(QStringLiteral("#F5F5F5"))) : font(8, false));
        }
    }
}

}  // namespace

std::optional<std::string> write_pdf_report(const PdfContents& contents, const std::string& path)
{
    QTextDocument document;
    document.setDefaultFont(QFont(QString::fromLatin1(kFamily), 10));
    QTextCursor cursor(&document);

    QTextBlockFormat title_block;
    title_block.setAlignment(Qt::AlignHCenter);
    title_block.setBottomMargin(30);
    cursor.setBlockFormat(title_block);
    cursor.insertText(QString::fromStdString(contents.title), font(16, true));

    QTextBlockFormat body;
    body.setTopMargin(0);
    body.setBottomMargin(14.4);  // the 0.2 inch gap before the table
    cursor.insertBlock(body);
    for (size_t i = 0; i < contents.summary_lines.size(); ++i) {
        cursor.insertText(QString::fromStdString(contents.summary_lines[i]), font(10, i == 0));
        cursor.insertText(QString(QChar::LineSeparator), font(10, false));
    }
    cursor.insertBlock(QTextBlockFormat());
    add_table(cursor, contents);

    QPdfWriter writer(QString::fromStdString(path));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setTitle(QString::fromStdString(contents.title));
    writer.setCreator(QStringLiteral("Velmora"));
    document.print(&writer);
    if (QFileInfo(QString::fromStdString(path)).size() == 0)
        return "the PDF could not be written to '" + path + "'";
    return std::nullopt;
}

}  // namespace velmora
