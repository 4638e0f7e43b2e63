// SPDX-License-Identifier: GPL-3.0-or-later
// A change's save as the user meets it, the first in a fresh process: the
// collection file in the working directory is loaded untimed, its first
// holding deleted, and the writer's save of the collection timed (written out,
// staged, flushed and put in place). Prints the milliseconds.
#include <chrono>
#include <cstdio>

#include "files/data_files.h"
#include "files/data_writer.h"

int main()
{
    velmora::DataPaths paths;
    velmora::RecordList items;
    if (const auto error = velmora::load_record_file(paths.filename, items); error || items.empty())
        return 1;
    items.erase(items.begin());
    velmora::DataWriter writer(paths, {});
    velmora::SaveRequest request;
    request.lists[0] = velmora::borrowed(items);
    const auto start = std::chrono::steady_clock::now();
    const velmora::SaveOutcome outcome = writer.save_now(std::move(request));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!outcome.result.ok) {
        std::fprintf(stderr, "%s\n", outcome.result.error.c_str());
        return 1;
    }
    std::printf("%.1f\n", ms);
    return 0;
}
