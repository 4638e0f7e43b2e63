// SPDX-License-Identifier: GPL-3.0-or-later
// One report per process, a first run: the valuation report of generated
// holdings, some with a photo-like picture (1600×1200, textured, about a
// megabyte as a camera's JPEG), with or without a page per holding; or, as
// its peer, the PDF export of the same holdings. The folder is made once and
// reused; peak memory with /usr/bin/time -f %M.
//
//   valuation_report_bench FOLDER valuation|pages|pdf ITEMS PICTURES
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_data.h"
#include "reports/pdf_contents.h"
#include "reports/pdf_report.h"
#include "records/item_pictures.h"
#include "reports/valuation_pdf.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// Light falling on a round, struck surface, with grain: JPEG cannot squeeze
// it to nothing, as it does a flat colour.
QImage photo_like(int seed)
{
    QImage picture(1600, 1200, QImage::Format_RGB32);
    QRandomGenerator noise(static_cast<quint32>(seed) + 1);
    const double hue = (seed * 37) % 360;
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const double dx = (x - 800) / 600.0, dy = (y - 600) / 600.0;
            const double relief = 0.5 + 0.5 * std::sin(14 * std::hypot(dx, dy) + 3 * std::atan2(dy, dx));
            const int value = std::clamp(int(90 + 120 * relief) + int(noise.bounded(48)) - 24, 0, 255);
            line[x] = QColor::fromHsv(int(hue), 110, value).rgb();
        }
    }
    return picture;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const fs::path folder = argc > 1 ? argv[1] : "/tmp/velmora-valuation-bench";
    const std::string kind = argc > 2 ? argv[2] : "valuation";
    const int items = argc > 3 ? std::stoi(argv[3]) : 10000;
    const int pictures = argc > 4 ? std::stoi(argv[4]) : 2000;
    // Where they are kept: a schedule per location, one holding in
    // locations + 1 kept at none.
    const int locations = argc > 5 ? std::stoi(argv[5]) : 0;
    DataLists lists = bench::generate_lists(items);
    const char* kinds[] = {"Home safe", "Bank box", "Vault company", "Other"};
    for (int l = 1; l <= locations; ++l) {
        JsonValue location = JsonValue::object();
        location.set("id", JsonValue::integer(l));
        location.set("name", JsonValue::text("Place " + std::to_string(l)));
        location.set("kind", JsonValue::text(kinds[l % 4]));
        location.set("insured_limit", JsonValue::integer(250000));
        location.set("insured_currency", JsonValue::text("NZD"));
        lists.locations.push_back(std::move(location));
    }
    for (size_t i = 0; locations > 0 && i < lists.bullion_items.size(); ++i)
        if (const int at = static_cast<int>(i % static_cast<size_t>(locations + 1)); at > 0)
            lists.bullion_items[i].set("location_id", JsonValue::integer(at));
    fs::create_directories(folder / "item_images");
    std::uintmax_t picture_bytes = 0;
    for (int i = 0; i < pictures; ++i) {
        const std::string name = "item_images/photo_" + std::to_string(i) + ".jpg";
        if (!fs::exists(folder / name))
            photo_like(i).save(QString::fromStdString((folder / name).string()), "JPEG", 90);
        picture_bytes += fs::file_size(folder / name);
        JsonValue& holding = lists.bullion_items[static_cast<size_t>(i) * static_cast<size_t>(items / std::max(pictures, 1))];
        holding.set("image", JsonValue::text(name));
        if (locations > 0) {  // and both faces, on a holding's own page beside its picture
            const std::string face = "item_images/photo_" + std::to_string((i + 1) % pictures) + ".jpg";
            for (const char* role : {"obverse", "reverse"})
                add_item_picture(holding, {role, face, 0});
        }
    }
    MetalPrices prices;
    prices.prices = {Number::of_real(4100), Number::of_real(52), Number::of_real(1600), Number::of_real(1500),
                     Number::of_real(7)};
    const ExchangeRates rates = default_exchange_rates();
    const std::string currency = "NZD", symbol = "$";
    const ReportInputs in{lists.bullion_items, prices, currency, rates, symbol, &lists.locations};
    const std::string path = (folder / (kind + ".pdf")).string();

    const auto start = std::chrono::steady_clock::now();
    std::optional<std::string> error;
    if (kind == "pdf") {
        error = write_pdf_report(pdf_contents(in, std::time(nullptr)), path);
    } else {
        const ValuationContents contents = valuation_contents(in, {}, std::time(nullptr));
        error = write_valuation_pdf(contents, path, {kind == "pages", folder.string()});
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (error) {
        std::fprintf(stderr, "failed: %s\n", error->c_str());
        return 1;
    }
    std::printf("%s of %d holdings with %d pictures (%.1f MB): %.3f s, %.1f MB\n", kind.c_str(), items, pictures,
                static_cast<double>(picture_bytes) / 1e6, seconds, static_cast<double>(fs::file_size(path)) / 1e6);
    return 0;
}
