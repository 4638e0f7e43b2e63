// SPDX-License-Identifier: GPL-3.0-or-later
// Records one sale of the collection in the working directory, as the window
// does, and prints the milliseconds from the sale to both files (the holdings
// and the sales) being on disk: the first sale in a fresh process.
// With "--prepare N" it first records N sales, untimed, so that the sales
// file has a realistic length.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "collection/collection.h"
#include "one_piece_sale.h"

namespace {

// The first holding with a piece to spare from index on.
size_t holding_with_pieces(const velmora::RecordList& items, size_t from)
{
    for (size_t i = from; i < items.size(); ++i)
        if (velmora::pieces_held(items[i]) >= 2)
            return i;
    return items.size();
}

}  // namespace

int main(int argc, char** argv)
{
    velmora::Collection collection{velmora::DataPaths{}};
    for (const std::string& line : collection.load())
        std::fprintf(stderr, "%s\n", line.c_str());
    collection.finish_saves();  // the comparison after the load, as the window's first minute does
    if (argc == 3 && std::strcmp(argv[1], "--prepare") == 0) {
        size_t at = 0;
        for (int n = std::atoi(argv[2]); n > 0; --n) {
            at = holding_with_pieces(collection.lists.bullion_items, at + 1);
            if (at < collection.lists.bullion_items.size())
                collection.record_sale(at, velmora::bench::one_piece_sale(), std::time(nullptr));
        }
        return collection.save().result.ok ? 0 : 1;
    }
    const size_t index = holding_with_pieces(collection.lists.bullion_items, 0);
    const auto start = std::chrono::steady_clock::now();
    if (!collection.record_sale(index, velmora::bench::one_piece_sale(), std::time(nullptr)))
        return 1;
    const velmora::SaveOutcome saved = collection.save();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!saved.result.ok) {
        std::fprintf(stderr, "%s\n", saved.result.error.c_str());
        return 1;
    }
    std::printf("%.1f\n", ms);
    return 0;
}
