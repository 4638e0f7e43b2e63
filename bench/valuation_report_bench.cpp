// SPDX-License-Identifier: GPL-3.0-or-later
// The valuation report of 10,000 generated holdings, 2,000 of them with a
// camera-sized picture: one report per process, a first run. The folder is
// made once (argument: its path) and reused; peak memory with
// /usr/bin/time -f %M.
#include <QGuiApplication>
#include <QImage>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "bench_data.h"
#include "reports/valuation_pdf.h"

using namespace velmora;
namespace fs = std::filesystem;

// Prepares a collection with pictures on disk, then times the making of the report's contents and
// the writing of its PDF as one figure. Pictures are stored under names relative to the folder,
// and the same folder is handed to the PDF writer. The result is printed with the file's size; a
// failed report prints its reason and exits with 1.
int main(int argc, char** argv)
{
    // Made before argv is read: Qt takes its own options, such as -platform, out of argc and argv,
    // which leaves the folder as argv[1].
    QGuiApplication app(argc, argv);
    const fs::path folder = argc > 1 ? argv[1] : "/tmp/velmora-valuation-bench";
    constexpr int kItems = 10000;
    constexpr int kPictures = 2000;
    DataLists lists = bench::generate_lists(kItems);
    fs::create_directories(folder / "item_images");
    for (int i = 0; i < kPictures; ++i) {
        const std::string name = "item_images/image_" + std::to_string(i) + ".jpg";
        // Encoding 2,000 pictures is slow, so those from an earlier run are kept. A change to the
        // size, colour or quality below shows only in a new folder.
        if (!fs::exists(folder / name)) {
            QImage picture(1600, 1200, QImage::Format_RGB32);
            // 37 shares no factor with 360, so 360 pictures in a row have different hues; picture
            // 10 gets 370 % 360 = 10.
            picture.fill(QColor::fromHsv((i * 37) % 360, 120, 200));
            picture.save(QString::fromStdString((folder / name).string()), "JPEG", 85);
        }
        // 10,000 / 2,000 = 5, so every fifth item has a picture: items 0, 5, 10 and so on up to
        // 9,995.
        lists.bullion_items[static_cast<size_t>(i * (kItems / kPictures))].set("image", JsonValue::text(name));
    }
    MetalPrices prices;
    prices.prices = {Number::of_real(4100), Number::of_real(52), Number::of_real(1600), Number::of_real(1500),
                     Number::of_real(7)};
    const ExchangeRates rates = default_exchange_rates();
    const std::string currency = "NZD", symbol = "$";

    // The clock starts here, so generating items and encoding pictures do not count.
    const auto start = std::chrono::steady_clock::now();
    const ValuationContents contents =
        valuation_contents({lists.bullion_items, prices, currency, rates, symbol}, {}, std::time(nullptr));
    const std::string path = (folder / "valuation.pdf").string();
    const auto error = write_valuation_pdf(contents, path, {false, folder.string()});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (error) {
        std::fprintf(stderr, "failed: %s\n", error->c_str());
        return 1;
    }
    std::printf("valuation report of %d holdings with %d pictures: %.2f s, %.1f MB\n", kItems, kPictures, seconds,
                static_cast<double>(fs::file_size(path)) / 1e6);
    return 0;
}
