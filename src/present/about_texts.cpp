// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/about_texts.h"

#include <initializer_list>

namespace velmora {
namespace {

// Builds the plain-text blocks that tell about the program, from literal lines, the credit
// constants of the header and a version passed in by the caller. Each public function hands its
// lines to one helper, which joins them in the order given; an empty string in the list becomes a
// blank line. Nothing is kept between calls, so the functions can be called in any order.
std::string lines(std::initializer_list<std::string> all)
{
    std::string text;
    // The last line gets a line break too, so {"", "a"} gives "\na\n" and each text ends with a
    // newline.
    for (const std::string& line : all)
        text += line + "\n";
    return text;
}

}  // namespace

std::string developer_information_text(const std::string& version)
{
    return lines({"", kDeveloperCredit, kRightsCredit, "Version: " + version, "",
                  "Velmora is written by the Velmora developers for the Velmora project.",
                  "All rights reserved by the Velmora project."});
}

// The file and directory names are literals here and follow no constant, so a renamed file has to
// be renamed in this text as well. The refresh interval stands in it twice.
std::string application_information_text(const std::string& version)
{
    return lines({"", "Velmora v" + version, "", kDeveloperCredit, kRightsCredit, "", "Features:",
                  "• Track gold, silver, platinum, palladium, copper and collectible bullion items",
                  "• Live price updates with currency conversion (10-second refresh)",
                  "• Quantity tracking for multiple items", "• Invoice/receipt attachment", "• Item notes and pictures",
                  "• Portfolio analytics and charts", "• Custom item database", "• Data export (Excel, PDF, Text)",
                  "• Drag-and-drop reordering", "• Backup and restore functionality", "", "Data Storage:",
                  "• Collection data: bullion_collection.json", "• Custom items: custom_items.json",
                  "• Price history: price_history.json", "• Invoices: invoices/ directory",
                  "• Images: item_images/ directory", "• Backups: backups/ directory", "", "Shortcuts:",
                  "• Double-click items for details", "• Right-click for context menu", "• Drag to reorder items",
                  "• Auto-refresh every 10 seconds"});
}

std::string about_text(const std::string& version)
{
    // The two literals about tracking the collection have no comma between them and so form one
    // line; a comma there would break the sentence in two.
    return lines({"", "Velmora v" + version, "", kDeveloperCredit, kRightsCredit, "",
                  "This application helps you track your bullion collection with live prices, invoice management, "
                  "and comprehensive reporting.",
                  "", "Features:", "• Track gold, silver, platinum, palladium, copper and collectible bullion items",
                  "• Live price updates with currency conversion", "• Invoice/receipt attachment and management",
                  "• Item notes and pictures", "• Portfolio analytics and charts", "• Custom item database",
                  "• Data export (Excel, PDF, Text)", "• Drag-and-drop reordering", "",
                  "For support or feature requests, please contact the developer."});
}

}  // namespace velmora
