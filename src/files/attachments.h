// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "files/file_io.h"

namespace velmora {

// The first count characters of a UTF-8 text, never cutting one in two;
// the whole text when it has no more.
std::string utf8_prefix(const std::string& text, size_t count);

// The base name of a path, cut to 17 characters and "..." when longer than 20.
std::string short_display_name(const std::string& path);

// The extension of a file's base name: from its last dot on, letter case
// kept; nothing when every dot stands at the start of the name.
std::string attachment_extension(const std::string& path);

struct AttachmentCopy {
    bool ok = false;
    bool cancelled = false;     // the user stopped it: no copy is left
    std::string relative_path;  // folder, separator, file name
    std::string error;
};

// Copies an attached file with its times into folder as
// "{prefix}_{id}_{stamp}{ext}", e.g. invoices/invoice_5_20240115_103000.pdf
// ("-2" and on after the stamp when that name is taken), readable by its
// owner only; in pieces, telling progress how far it is.
AttachmentCopy copy_attachment(const std::string& source, const std::string& folder, const std::string& prefix,
                               const std::string& id, std::time_t moment, const CopyProgress& progress = {});

// Whether path names a file inside folder (below the working directory),
// after resolving "..", links and the like. A record may name any path, so
// nothing outside the application's own folders is ever deleted for it.
bool is_inside_folder(const std::string& path, const std::string& folder);

// Deletes a record's attachment file when it lies inside folder; a path
// outside it, or a file that no longer exists, is left alone. Returns the
// failure's description, if any.
std::optional<std::string> delete_attachment(const std::string& path, const std::string& folder);

}  // namespace velmora
