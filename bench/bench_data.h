// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "files/data_files.h"

namespace velmora::bench {

// A collection of n realistic holdings and a full price history.
DataLists generate_lists(int item_count);

// Writes the lists into a fresh folder (made the working directory) and
// returns the folder's path.
std::string write_to_fresh_folder(const DataLists& lists, int item_count);

}  // namespace velmora::bench
