// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/attachments.h"

#include <filesystem>
#include <system_error>

#include "files/local_time.h"

namespace velmora {

namespace fs = std::filesystem;

// Names, copies and deletes the files attached to records. copy_attachment builds a stamped name
// that keeps the source's extension and leaves the copying itself to copy_in_pieces;
// delete_attachment removes a file only after is_inside_folder has accepted its path. Name
// shortening counts UTF-8 characters, not bytes.
std::string utf8_prefix(const std::string& text, size_t count)
{
    size_t bytes = 0;
    for (size_t n = 0; n < count && bytes < text.size(); ++n) {
        const auto c = static_cast<unsigned char>(text[bytes]);
        // The lead byte gives the length: 0xC3 starts two bytes, 0xE2 three, 0xF0 four.
        bytes += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    return text.substr(0, bytes);
}

std::string short_display_name(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    // A name of 20 characters is shown whole; one of 21 becomes 17 plus the dots, 20 again.
    return utf8_prefix(name, 20).size() < name.size() ? utf8_prefix(name, 17) + "..." : name;
}

std::string attachment_extension(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    const size_t dot = name.rfind('.');
    // ".profile" has its last dot at 0 and its first other character at 1, so it has no extension;
    // "a.tar.gz" gives ".gz".
    if (dot == std::string::npos || name.find_first_not_of('.') > dot)
        return {};
    return name.substr(dot);
}

AttachmentCopy copy_attachment(const std::string& source, const std::string& folder, const std::string& prefix,
                               const std::string& id, std::time_t moment, const CopyProgress& progress)
{
    AttachmentCopy copy;
    const std::string stem = prefix + "_" + id + "_" + format_local_time(moment, kFileStampPattern);
    const std::string extension = attachment_extension(source);
    std::error_code ec;
    // Two files attached to one holding in the same second each keep their own name.
    std::string target = (fs::path(folder) / (stem + extension)).string();
    // symlink_status does not follow links, so even a link to nowhere counts as a taken name.
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n)
        target = (fs::path(folder) / (stem + "-" + std::to_string(n) + extension)).string();
    if (!fs::is_regular_file(source, ec)) {
        copy.error = "'" + source + "' is not a file that can be read";
        return copy;
    }
    const CopyOutcome copied = copy_in_pieces(source, target, kPrivateFileMode, progress);
    if (!copied.ok) {
        copy.cancelled = copied.cancelled;
        copy.error = copied.error;
        return copy;
    }
    copy.ok = true;
    // As relative as the folder passed in: an absolute folder gives an absolute path.
    copy.relative_path = target;
    return copy;
}

bool is_inside_folder(const std::string& path, const std::string& folder)
{
    std::error_code ec;
    // The weak form accepts parts that do not exist, so the path of a vanished file can still be
    // judged.
    const fs::path base = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec)
        return false;
    const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec)
        return false;
    const fs::path relative = target.lexically_relative(base);
    // Whole path parts are compared: "invoices-old/a" seen from "invoices" starts with "..", and
    // the folder itself gives ".", so both are refused.
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

std::optional<std::string> delete_attachment(const std::string& path, const std::string& folder)
{
    if (!is_inside_folder(path, folder))
        return std::nullopt;
    std::error_code ec;
    fs::remove(path, ec);
    if (ec)
        return "Cannot delete '" + path + "': " + ec.message();
    return std::nullopt;
}

}  // namespace velmora
