// SPDX-License-Identifier: GPL-3.0-or-later
// Every saved fuzzing input, crashes found included, still meets the
// properties the fuzz targets check.
#include <gtest/gtest.h>

#include <filesystem>

#include "properties.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

// Replays saved inputs through the property functions: each test pairs a corpus folder with one
// property, and the property must return true for the content of every entry. A failing input is
// named by its path and the rest are still tried.
void check_corpus(const char* target, bool (*property)(std::string_view))
{
    const auto folder = std::filesystem::path(VELMORA_FUZZ_CORPUS_DIR) / target;
    size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_TRUE(property(test::read_file(entry.path()))) << entry.path();
        ++inputs;
    }
    // An empty folder would pass the loop without checking anything, so it counts as a failure.
    EXPECT_GT(inputs, 0u) << folder;
}

TEST(FuzzCorpus, DataFiles) { check_corpus("data_file", fuzz::data_file_round_trips); }
TEST(FuzzCorpus, CsvImports) { check_corpus("csv_import", fuzz::csv_import_is_clean); }
TEST(FuzzCorpus, TrackerImports) { check_corpus("tracker_import", fuzz::tracker_import_is_clean); }
TEST(FuzzCorpus, ChartAnswers) { check_corpus("chart_answer", fuzz::chart_answer_is_clean); }
TEST(FuzzCorpus, SourceAnswers) { check_corpus("source_answers", fuzz::source_answers_are_clean); }

}  // namespace
}  // namespace velmora
