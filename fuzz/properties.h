// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace velmora::fuzz {

// What must hold for any input; the fuzz targets abort when it does not,
// and the tests run the saved inputs through the same checks.

// A data file that reads writes back as printable ASCII and reads again
// to the same records and the same text.
bool data_file_round_trips(std::string_view text);
// A CSV file converts, or fails with a reason and no records; the records
// it gives survive the data-file writer and reader.
bool csv_import_is_clean(std::string_view text);
// Another tracker's CSV reads, or is refused with a reason and no rows;
// under every preset each row that can be imported is a holding of whole
// pieces, a positive weight, a purity up to 1, a price from 0 and a day or
// none, and survives the data-file writer and reader.
bool tracker_import_is_clean(std::string_view text);
// An answer of the quotes service is read, or refused with a reason.
bool chart_answer_is_clean(std::string_view text);
// The second sources' answers: the ECB's XML and the spot service's JSON are
// read or refused with a reason; what is read is calendar days and positive rates.
bool source_answers_are_clean(std::string_view text);

}  // namespace velmora::fuzz
