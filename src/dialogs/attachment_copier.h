// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <string>

#include "files/attachments.h"

class QWidget;

namespace velmora {

// Copies an attached file as copy_attachment does, on a thread of its own
// while the window stays live: a copy that takes longer than show_after_ms
// gets a progress window whose Cancel stops it and leaves no copy behind.
AttachmentCopy copy_attachment_with_progress(QWidget* parent, const std::string& source, const std::string& folder,
                                             const std::string& prefix, const std::string& id, std::time_t moment,
                                             int show_after_ms = 1000);

}  // namespace velmora
