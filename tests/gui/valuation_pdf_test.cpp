// SPDX-License-Identifier: GPL-3.0-or-later
// The valuation report as a PDF, read back with poppler's tools, and from
// the export dialog.
#include <QCheckBox>
#include <QImage>
#include <QPushButton>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "dialogs/export_dialog.h"
#include "dialogs/export_progress.h"
#include "gui/app_fixture.h"
#include "reports/report_pictures.h"
#include "reports/valuation_pdf.h"
#include "support/six_holdings.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Writes valuation reports and reads them back through poppler's command line tools, so that text,
// page counts and embedded pictures are judged from the finished file and not from the code that
// drew it. Most cases go from holdings and prices through valuation_contents() to
// write_valuation_pdf(), whose result holds a message only when the writing failed or was
// cancelled; the last two go through the export dialog. Picture paths in the holdings are relative
// to the folder passed with the options. The expected sums are worked out by hand from the
// holdings.
std::string run(const std::string& command) { return run_command(command); }

// Three holdings: a good picture, a broken one, none.
constexpr const char* kThree = R"([
  {"id": 1, "name": "Gold Bar", "metal_type": "Gold", "quantity": 2, "weight": 31.1035, "purity": 1.0,
   "purchase_price": 3000.0, "purchase_currency": "USD", "purchase_date": "2024-01-15",
   "date_added": "2024-01-15 10:00:00", "image": "item_images/bar.png", "invoice": "invoices/bar.pdf"},
  {"id": 2, "name": "Eagle", "metal_type": "Gold", "quantity": 1, "weight": 31.1035, "purity": 1.0,
   "purchase_price": 2500.0, "purchase_currency": "USD", "date_added": "2024-01-15 10:00:00",
   "image": "item_images/broken.jpg", "grading_service": "PCGS", "grade": "MS-70", "cert_number": "41234567",
   "numismatic_value": 6000.0, "numismatic_currency": "USD", "valued_on": "2026-06-01"},
  {"id": 3, "name": "Roo", "metal_type": "Silver", "quantity": 10, "weight": 31.1035, "purity": 0.999,
   "purchase_price": 40.0, "purchase_currency": "NZD", "date_added": "2024-01-15 10:00:00"}])";

class ValuationPdf : public AppFixture {
protected:
    // The files are made under relative paths, so the working directory has to be the test's own
    // folder by now. The pictures and the list must be in place before start() loads the
    // collection.
    void SetUp() override
    {
        fs::create_directories("item_images");
        QImage picture(2400, 1600, QImage::Format_RGB32);  // a camera's size: drawn scaled down
        picture.fill(QColor(0xD4, 0xAF, 0x37));
        ASSERT_TRUE(picture.save(QStringLiteral("item_images/bar.png")));
        // The name promises a JPEG but the content is plain text, so the file opens and then fails
        // to decode.
        write_file("item_images/broken.jpg", "not a picture at all");
        write_file("bullion_collection.json", kThree);
        start();
    }
    // Built from the live collection on each call, so a test may change the holdings first and
    // then ask for a report.
    ValuationContents contents()
    {
        // Metal prices are taken as NZD already and are not converted: 3 oz of gold at 4000 and
        // 9.99 oz of silver at 50 give the melt value of 12,499.50.
        MetalPrices prices;
        prices.prices = {Number::of_real(4000), Number::of_real(50), Number::of_real(2000), Number::of_real(1500),
                         Number::of_real(6)};
        // Units for one US dollar. Costs and market values given in USD double in the report: the
        // Eagle's 6000 becomes NZD 12,000.
        static const ExchangeRates rates{{"USD", 1.0}, {"NZD", 2.0}};
        static const std::string currency = "NZD", symbol = "$";
        return valuation_contents({app->collection().lists.bullion_items, prices, currency, rates, symbol},
                                  ValuationBasis{"A. Collector", {"Gold 4000.00 NZD/oz"}, {}}, 1766000000);
    }
};

TEST_F(ValuationPdf, TotalsPicturesPlaceholdersAndPagesReadBack)
{
    const std::string path = (dir.path() / "valuation.pdf").string();
    ASSERT_FALSE(write_valuation_pdf(contents(), path, {false, dir.path().string()}).has_value());
    // Only the cover is read, so a figure that turns up on a later page cannot satisfy these
    // checks. The insured value takes the higher of melt and market for each holding: 8000 + 12000
    // + 499.50 = 20,499.50. The cost is 12000 + 5000 + 400 = 17,400.
    const std::string cover = run("pdftotext -layout -f 1 -l 1 '" + path + "' -");
    for (const char* text : {"Valuation Report", "Owner: A. Collector", "Method: melt value = fine weight", "Signed: ___",
                             "Date: ___", "Insured value", "NZD 20,499.50",
                             "Melt value", "NZD 12,499.50", "Market value", "NZD 12,000.00", "Purchase cost", "NZD 17,400.00"})
        EXPECT_NE(cover.find(text), std::string::npos) << text << "\n" << cover;
    // The three picture cases must each leave a trace: one drawn, one marked unreadable, one
    // marked as having no picture.
    const std::string all = run("pdftotext -layout '" + path + "' -");
    for (const char* text : {"Gold Bar", "PCGS MS-70", "41234567", "unreadable", "No picture", "Subtotal",
                             "Valuation as of", "Page 2", "bar.pdf"})
        EXPECT_NE(all.find(text), std::string::npos) << text;
    // One picture drawn, scaled down: nowhere near its 2400 pixels.
    const std::string images = run("pdfimages -list '" + path + "'");
    size_t lines = 0;
    for (size_t at = images.find('\n'); at != std::string::npos; at = images.find('\n', at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u) << images;  // two heading lines and one image
    EXPECT_EQ(images.find("2400"), std::string::npos) << images;

    // A page per holding adds one page each.
    const std::string pages = run("pdfinfo '" + path + "' | grep Pages");
    // The same file is written again, so the first page count had to be taken before this call.
    ASSERT_FALSE(write_valuation_pdf(contents(), path, {true, dir.path().string()}).has_value());
    const std::string more = run("pdfinfo '" + path + "' | grep Pages");
    // The figure is parsed from behind the colon; stoi skips the padding. Three holdings must add
    // exactly three pages.
    EXPECT_EQ(std::stoi(more.substr(more.find(':') + 1)), std::stoi(pages.substr(pages.find(':') + 1)) + 3);
}

// What pdfimages -list says of each embedded image.
struct Embedded {
    // Width and height are the pixels stored in the PDF; object is the number of the stored image,
    // which is the same wherever that image is drawn again.
    int page = 0, width = 0, height = 0, object = 0;
    // The resolution as drawn across the width, so width / ppi is the width on paper in inches.
    double ppi = 0;
};
// Turns the tool's table into records, one for each time an image is drawn, not one for each image
// stored.
std::vector<Embedded> embedded_images(const std::string& pdf)
{
    std::istringstream lines(run("pdfimages -list '" + pdf + "'"));
    std::vector<Embedded> images;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string num, type, color, comp, bpc, enc, interp, generation;
        Embedded image;
        // The fields are read in the order of the tool's columns. Both heading lines drop out by
        // themselves, because their first word is not a number and the extraction fails.
        if (fields >> image.page >> num >> type >> image.width >> image.height >> color >> comp >> bpc >> enc >> interp >>
            image.object >> generation >> image.ppi)
            images.push_back(image);
    }
    return images;
}

// Each picture goes in at most at about 300 dpi of the box it fills and never
// larger than its file; a file two holdings name is stored once per size drawn.
TEST_F(ValuationPdf, PicturesAreStoredOnceNeverLargerThanTheirFileNorSharperThanPrint)
{
    // Smaller than either box would hold at print resolution, so it shows whether a picture is
    // ever enlarged.
    QImage small(90, 60, QImage::Format_RGB32);
    small.fill(Qt::darkYellow);
    ASSERT_TRUE(small.save(QStringLiteral("item_images/small.png")));
    const std::string path = (dir.path() / "pictures.pdf").string();
    // The holdings are identical but for id and picture, so the image counts depend on nothing
    // else.
    const auto holding = [](int id, const char* image) {
        return R"({"id": )" + std::to_string(id) + R"(, "name": "Coin", "metal_type": "Gold", "quantity": 1,
                 "weight": 31.1035, "purity": 1.0, "purchase_price": 100.0, "purchase_currency": "NZD",
                 "date_added": "2024-01-15 10:00:00", "image": ")" + image + R"("})";
    };
    // A thumbnail and a page picture are two sizes and therefore two stored images, even when the
    // file is small. Two holdings that share a file add drawings but no stored image: with pages,
    // 2 files × 2 places are 4 drawings of 2 images.
    const struct {
        const char* name;
        std::vector<const char*> images;  // one holding each
        bool page_per_holding;
        size_t stored;  // images in the PDF
        QSize source;
    } cases[] = {
        {"large, thumbnail", {"item_images/bar.png"}, false, 1, {2400, 1600}},
        {"small, thumbnail", {"item_images/small.png"}, false, 1, {90, 60}},
        {"large, thumbnail and page", {"item_images/bar.png"}, true, 2, {2400, 1600}},
        {"small, thumbnail and page", {"item_images/small.png"}, true, 2, {90, 60}},
        {"large, named twice", {"item_images/bar.png", "item_images/bar.png"}, false, 1, {2400, 1600}},
        {"large, named twice, pages", {"item_images/bar.png", "item_images/bar.png"}, true, 2, {2400, 1600}},
    };
    for (const auto& c : cases) {
        std::string json = "[";
        for (size_t i = 0; i < c.images.size(); ++i)
            json += (i ? "," : "") + holding(int(i) + 1, c.images[i]);
        // Parsed on its own and passed straight to the report; the running application's
        // collection takes no part.
        const RecordList items = parse_list(json + "]");
        MetalPrices prices;
        prices.prices = {Number::of_real(4000), Number::of_real(50), Number::of_real(2000), Number::of_real(1500),
                         Number::of_real(6)};
        const ExchangeRates rates{{"USD", 1.0}, {"NZD", 2.0}};
        const std::string currency = "NZD", symbol = "$";
        const ValuationContents report = valuation_contents({items, prices, currency, rates, symbol}, {}, 1766000000);
        ASSERT_FALSE(write_valuation_pdf(report, path, {c.page_per_holding, dir.path().string()}).has_value())
            << c.name;
        const std::vector<Embedded> images = embedded_images(path);
        // A set, because a picture drawn twice appears twice in the list under one object number;
        // the set's size is the number of images really stored.
        std::set<int> objects;
        for (const Embedded& image : images) {
            objects.insert(image.object);
            EXPECT_LE(image.width, c.source.width()) << c.name;
            EXPECT_LE(image.height, c.source.height()) << c.name;
            // Only a picture that was reduced can be held to the print resolution; one that keeps
            // its own pixels has whatever ppi the box gives it. The tolerance of 3 leaves room for
            // rounding to whole pixels.
            if (image.width < c.source.width()) {  // shrunk: to print's sharpness, not below it
                EXPECT_NEAR(image.ppi, kPictureDpi, 3) << c.name;
            }
        }
        EXPECT_EQ(objects.size(), c.stored) << c.name;
        EXPECT_EQ(images.size(), c.images.size() * (c.page_per_holding ? 2 : 1)) << c.name;  // every use drawn
    }
}

// A PNG whose header says it is width × height pixels, with no pixels at all.
std::string png_header(std::uint32_t width, std::uint32_t height)
{
    // The checksum that closes each PNG chunk, worked bit by bit. The term 0 - (crc & 1) is all
    // ones when the lowest bit is set and zero otherwise, so the polynomial is applied without a
    // branch. A correct value matters: with a wrong one the file could be refused as damaged, and
    // its size would never be tested.
    const auto crc32 = [](const std::string& bytes) {
        std::uint32_t crc = 0xFFFFFFFF;
        for (const unsigned char byte : bytes) {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
        return ~crc;
    };
    // PNG stores its numbers with the highest byte first, whatever the machine's own order.
    const auto big_endian = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                           static_cast<char>(value)};
    };
    // The length is given because the bytes contain zeros; built from the bare literal, the string
    // would end at the first of them.
    const std::string ihdr = "IHDR" + big_endian(width) + big_endian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    // The 13 counts the data alone, 4 + 4 + 5 bytes, while the checksum also covers the chunk's
    // name in front of it.
    return std::string("\x89PNG\r\n\x1a\n", 8) + big_endian(13) + ihdr + big_endian(crc32(ihdr));
}

// Only a regular file is opened and none too large is decoded: a FIFO or a
// crafted header never holds the report.
TEST_F(ValuationPdf, PicturesThatCannotEndOrAreHugeAreNeverDecoded)
{
    // Nobody writes to this FIFO, so a plain open for reading would wait for ever.
    ASSERT_EQ(::mkfifo("item_images/fifo.jpg", 0600), 0);
    // At four bytes a pixel the claimed size would need about 3.6 GB, although the file itself is
    // a few dozen bytes long.
    write_file("item_images/huge.png", png_header(30000, 30000));
    fs::create_directory("item_images/folder.png");
    const struct {
        const char* path;
        bool drawn;
    } cases[] = {
        {"item_images/fifo.jpg", false}, {"item_images/huge.png", false},
        {"item_images/folder.png", false}, {"item_images/bar.png", true},
    };
    for (const auto& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const QImage image = read_picture(c.path, QSize(100, 100));
        // Refusal alone is not enough: it has to come quickly, before any long wait or decoding.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << c.path;
        EXPECT_EQ(!image.isNull(), c.drawn) << c.path;
        if (c.drawn) {
            // The shape is kept: 2400 × 1600 fitted into a square of 100 is 100 wide and 66 high.
            EXPECT_EQ(image.size(), QSize(2400, 1600).scaled(100, 100, Qt::KeepAspectRatio)) << c.path;  // scaled as read
        }
    }

    // The records are changed in place, so contents() below sees the two bad pictures. The Gold
    // Bar keeps its good one and adds nothing to the count of unreadable ones.
    JsonValue& eagle = app->collection().lists.bullion_items[1];
    eagle.set("image", JsonValue::text("item_images/fifo.jpg"));
    app->collection().lists.bullion_items[2].set("image", JsonValue::text("item_images/huge.png"));
    const std::string path = (dir.path() / "valuation.pdf").string();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_FALSE(write_valuation_pdf(contents(), path, {true, "."}).has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    const std::string all = run("pdftotext -layout '" + path + "' -");
    size_t unreadable = 0;
    // Counted one by one, since a single match would not show that both pictures were marked in
    // both places: 2 pictures × 2 places are 4.
    for (size_t at = all.find("unreadable"); at != std::string::npos; at = all.find("unreadable", at + 1))
        ++unreadable;
    EXPECT_EQ(unreadable, 4u) << all;  // the FIFO and the huge one, each in the table and on its page
}

// Every footer says its page of the whole: "Page 3 of 7", the whole being
// what the file holds, for one page of holdings, many, and a page per holding.
TEST_F(ValuationPdf, EveryPageSaysWhichOfHowManyItIs)
{
    RecordList& items = app->collection().lists.bullion_items;
    const JsonValue first = items[0];
    // The copies come on top of the three holdings, so the rounds have 3, 73 and 15 of them.
    for (const auto& [copies, page_per_holding] : {std::pair{0, false}, std::pair{70, false}, std::pair{12, true}}) {
        // Drops the copies of the round before, so that each round starts from the same three.
        items.resize(3);
        for (int i = 0; i < copies; ++i)
            items.push_back(items[static_cast<size_t>(i % 3)]);
        const std::string path = (dir.path() / ("pages" + std::to_string(copies) + ".pdf")).string();
        ASSERT_FALSE(write_valuation_pdf(contents(), path, {page_per_holding, dir.path().string()}).has_value());
        const std::string info = run("pdfinfo '" + path + "'");
        const size_t at = info.find("Pages:");
        ASSERT_NE(at, std::string::npos) << info;
        const int pages = std::stoi(info.substr(at + 6));
        // One page of holdings and the cover already make two, so more than one is expected each
        // time; 73 rows need at least a second table page.
        EXPECT_GT(pages, copies > 60 ? 2 : 1) << copies;
        // Each page is extracted alone. In a text of the whole file, a footer on the wrong page
        // would still be found.
        for (int page = 1; page <= pages; ++page) {
            const std::string text = run("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                         " '" + path + "' -");
            EXPECT_NE(text.find("Page " + std::to_string(page) + " of " + std::to_string(pages)), std::string::npos)
                << copies << " copies, page " << page << "\n" << text;
        }
    }
    items.resize(1);
    items[0] = first;
}

// A holding's own page shows its picture and both faces, each face over an
// inch wide; a holding with an obverse and no picture has it as its thumbnail.
TEST_F(ValuationPdf, BothFacesGoOnTheHoldingsPageEachOverAnInch)
{
    // The faces have 600 pixels a side, enough for two inches at 300 dpi, so they can pass one
    // inch without being enlarged.
    for (const auto& [name, colour] : {std::pair{"obverse.png", Qt::yellow}, std::pair{"reverse.png", Qt::blue}}) {
        QImage face(600, 600, QImage::Format_RGB32);
        face.fill(colour);
        ASSERT_TRUE(face.save(QStringLiteral("item_images/") + QString::fromLatin1(name)));
    }
    RecordList& items = app->collection().lists.bullion_items;
    // Builds the value of a holding's "images" field: an array of objects, each with a role and a
    // path, in the order given.
    const auto faces = [](std::vector<std::pair<const char*, const char*>> entries) {
        JsonValue list = JsonValue::array();
        for (const auto& [role, path] : entries) {
            JsonValue entry = JsonValue::object();
            entry.set("role", JsonValue::text(role));
            entry.set("path", JsonValue::text(path));
            list.items().push_back(std::move(entry));
        }
        return list;
    };
    // The Gold Bar also keeps its "image", so its page should draw three pictures. The certificate
    // is neither face and its file cannot be decoded, so it must not make a fourth.
    items[0].set("images", faces({{"certificate", "item_images/broken.jpg"}, {"obverse", "item_images/obverse.png"},
                                  {"reverse", "item_images/reverse.png"}}));
    // The Roo has no "image", which leaves the obverse to serve both as thumbnail and on its own
    // page.
    items[2].set("images", faces({{"obverse", "item_images/obverse.png"}}));
    const std::string path = (dir.path() / "faces.pdf").string();
    ASSERT_FALSE(write_valuation_pdf(contents(), path, {true, dir.path().string()}).has_value());

    // Width on paper for each drawing, grouped by page. Pages without an image never enter the
    // map, so they are not examined below.
    std::map<int, std::vector<double>> inches_by_page;
    for (const Embedded& image : embedded_images(path))
        inches_by_page[image.page].push_back(image.width / image.ppi);
    int pages_with_faces = 0;
    for (const auto& [page, inches] : inches_by_page) {
        const std::string text = run("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                     " '" + path + "' -");
        // The bar's name also stands in the table; the word "Obverse" tells its own page apart.
        // The remaining branches are for the Roo's page and then for the table, recognised by its
        // "Picture" heading once the cover is excluded.
        if (text.find("Gold Bar") != std::string::npos && text.find("Obverse") != std::string::npos) {
            ++pages_with_faces;
            EXPECT_NE(text.find("Reverse"), std::string::npos);
            ASSERT_EQ(inches.size(), 3u) << "the picture and both faces";
            for (double width : inches)
                EXPECT_GE(width, 1.0);
        } else if (text.find("Roo") != std::string::npos && text.find("Obverse") != std::string::npos) {
            ++pages_with_faces;
            EXPECT_EQ(text.find("Reverse"), std::string::npos);
            ASSERT_EQ(inches.size(), 1u);
            EXPECT_GE(inches[0], 1.0);
        } else if (text.find("Valuation Report") == std::string::npos && text.find("Picture") != std::string::npos) {
            // The Eagle's file is broken and gives no drawing, so two of the three rows have one.
            EXPECT_EQ(inches.size(), 2u) << "the table: the bar's picture and the roo's obverse\n" << text;
        }
    }
    // Without this count, a change of wording could make each branch miss and the loop would pass
    // having checked nothing.
    EXPECT_EQ(pages_with_faces, 2);
}

// The hand-computed case of six holdings in three currencies, read back from the PDF.
TEST_F(ValuationPdf, SixHoldingsInThreeCurrenciesReadBack)
{
    // Used in place of the fixture's three holdings, with prices and rates that belong to the same
    // worked case.
    const RecordList items = parse_list(kSixHoldings);
    const MetalPrices prices = six_holdings_prices();
    const ExchangeRates rates = six_holdings_rates();
    const std::string currency = "NZD", symbol = "$";
    const ValuationContents six =
        valuation_contents({items, prices, currency, rates, symbol}, ValuationBasis{}, 1766000000);
    const std::string path = (dir.path() / "six.pdf").string();
    ASSERT_FALSE(write_valuation_pdf(six, path, {false, dir.path().string()}).has_value());
    const std::string cover = run("pdftotext -layout -f 1 -l 1 '" + path + "' -");
    const std::pair<const char*, const char*> totals[] = {
        {"Pieces", "17"},           {"Fine Gold", "3.000 oz t"},     {"Fine Silver", "9.990 oz t"},
        {"Melt value", "NZD 14,497.50"}, {"Market value (given for 3 of 6)", "NZD 17,250.00"}, {"Insured value", "NZD 25,799.50"},
        {"Purchase cost", "≈NZD 20,350.00"}};
    for (const auto& [label, figure] : totals) {
        // The line is cut from the label to its end, so a figure counts only when it stands to the
        // right of its own label; the same sum elsewhere on the cover does not help.
        const size_t at = cover.find(label);
        ASSERT_NE(at, std::string::npos) << label << "\n" << cover;
        const std::string line = cover.substr(at, cover.find('\n', at) - at);
        EXPECT_NE(line.find(figure), std::string::npos) << line;
    }
    // The subtotals by metal stand with the holdings, so the whole text is searched and not just
    // the cover.
    const std::string all = run("pdftotext -layout '" + path + "' -");
    for (const char* subtotal : {"≈NZD 17,000.00", "NZD 12,000.00", "NZD 20,000.00"})  // gold: cost, market, insured
        EXPECT_NE(all.find(subtotal), std::string::npos) << subtotal << "\n" << all;
    // The terms of each figure follow the totals.
    EXPECT_NE(cover.find("Purchase cost: what was paid, dealer fees included"), std::string::npos) << cover;
}

TEST_F(ValuationPdf, CancelLeavesNothingAndTheDialogAsksTheOwnerOnce)
{
    const std::string path = (dir.path() / "cancelled.pdf").string();
    // The callback is asked while the report is being written; its first false stops the work, and
    // the result is then the fixed text for a cancelled export.
    EXPECT_EQ(write_valuation_pdf(contents(), path, {}, [](size_t, size_t) { return false; }),
              std::string(kPdfCancelled));
    // The whole folder is searched for the name, so a half-written file with an added ending would
    // be noticed as well.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("cancelled"), std::string::npos) << entry.path();

    const std::string saved = (dir.path() / "report.pdf").string();
    // The same steps are run twice. The name has to be asked for in the first round and taken from
    // the settings in the second.
    for (int round = 0; round < 2; ++round) {
        flush_deletes();
        app->exports().show_export_dialog();
        auto* dialog = root->findChild<ExportDialog*>();
        ASSERT_NE(dialog, nullptr);
        // An answer is supplied in both rounds, so a question wrongly asked again is answered and
        // then shows up in the count.
        prompts.texts = {QStringLiteral("A. Collector")};
        prompts.files = {QString::fromStdString(saved)};
        // The record of shown prompts keeps growing over both rounds, so only the difference
        // across the click tells what this export asked.
        const size_t asked_before = std::count_if(prompts.shown.begin(), prompts.shown.end(),
                                                  [](const auto& s) { return s.kind == QStringLiteral("text"); });
        dialog->findChild<QPushButton*>(QStringLiteral("export_valuation_button"))->click();
        const size_t asked = std::count_if(prompts.shown.begin(), prompts.shown.end(),
                                           [](const auto& s) { return s.kind == QStringLiteral("text"); });
        EXPECT_EQ(asked - asked_before, round == 0 ? 1u : 0u) << round;
        EXPECT_EQ(last_box(), QStringLiteral("Success / Valuation report saved to:\n") + QString::fromStdString(saved));
    }
    EXPECT_NE(run("pdftotext '" + saved + "' -").find("Owner: A. Collector"), std::string::npos);
    // The owner's name is kept in the settings file, which is what lets the second round go
    // without the question.
    EXPECT_NE(read_file("settings.json").find("\"owner_name\": \"A. Collector\""), std::string::npos);
}

// No success or error box opens over a progress window still on screen: each
// export's progress closes first, whichever way the export ends.
TEST_F(ValuationPdf, NoBoxOpensOverAProgressWindow)
{
    // With no delay the progress window opens even for these short exports; otherwise it might
    // never appear, and the test would have nothing to catch.
    PdfExportProgress::set_show_after(0);
    prompts.texts = {QStringLiteral("A. Collector")};  // the owner, asked once
    const std::string saved = (dir.path() / "report.pdf").string();
    const struct {
        const char* button;
        std::string target;
        const char* box;
    } runs[] = {
        {"export_valuation_button", saved, "Success"},
        {"export_pdf_button", saved, "Success"},
        {"export_valuation_button", (dir.path() / "missing" / "report.pdf").string(), "Error"},
    };
    for (const auto& run_of : runs) {
        flush_deletes();
        app->exports().show_export_dialog();
        auto* dialog = root->findChild<ExportDialog*>();
        ASSERT_NE(dialog, nullptr);
        prompts.files = {QString::fromStdString(run_of.target)};
        dialog->findChild<QPushButton*>(QString::fromLatin1(run_of.button))->click();
        // back() on an empty list is undefined, so the test stops here when no box was shown at
        // all.
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_EQ(prompts.shown.back().title, QString::fromLatin1(run_of.box)) << run_of.button << " " << last_box().toStdString();
        // The flag belongs to the moment the box was shown; a look at the windows after the click
        // would come too late.
        EXPECT_FALSE(prompts.shown.back().over_progress) << run_of.button << ": " << last_box().toStdString();
    }
    // The delay is shared by all exports in the process, so it is set to a second for the tests
    // that run afterwards.
    PdfExportProgress::set_show_after(1000);
}

}  // namespace
}  // namespace velmora::test
