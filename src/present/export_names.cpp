// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/export_names.h"

#include "records/item_record.h"

namespace velmora {

// Builds file names for exports: a proposed name from the day without its dashes, and a chosen
// path completed with its extension.
std::string suggested_export_name(const std::string& what, const std::string& day, const std::string& extension)
{
    std::string stamp;
    for (char c : day)
        if (c != '-')
            stamp += c;
    return "velmora-" + what + "-" + stamp + "." + extension;
}

std::string with_extension(const std::string& path, const std::string& extension)
{
    if (path.empty())
        return path;
    // Only the part after the last slash is searched, so the dot in "v1.2/report" does not count
    // as an extension.
    const size_t slash = path.find_last_of('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0 && dot + 1 < name.size()) {
        // Only the path's ending is lowered, so the extension must be passed in lower case to
        // match.
        if (lower_case(name.substr(dot + 1)) == extension)
            return path;
    }
    return path + "." + extension;
}

}  // namespace velmora
