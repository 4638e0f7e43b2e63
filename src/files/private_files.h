// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "files/data_files.h"

namespace velmora {

struct Tightened {
    size_t files = 0;
    size_t folders = 0;
};

// Takes every permission of group and others off the data files, the lock,
// the data folders and the files directly in them, which an earlier version
// created readable by every account on the machine. Links are left alone:
// what they lead to may be shared on purpose.
Tightened make_data_private(const DataPaths& paths, const std::string& lock_file);

// "🔒 3 files and 1 folder made readable by you only"; empty when nothing was.
std::string tightened_note(const Tightened& tightened);

}  // namespace velmora
