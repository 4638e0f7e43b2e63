// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "json/json_value.h"

namespace velmora {

// A holding's further pictures, besides its "image": the entries of its
// "images" list, each a role and a path inside the picture folder.
inline constexpr std::array<const char*, 4> kPictureRoles = {"obverse", "reverse", "certificate", "other"};

struct ItemPicture {
    std::string role;  // one of kPictureRoles, or what the file says
    std::string path;
    size_t place = 0;  // where the entry stands in the list
};

// Every entry that names a file, in the list's order.
std::vector<ItemPicture> item_pictures(const JsonValue& item);
// The path of the first picture of this role; nullopt when there is none.
std::optional<std::string> picture_of_role(const JsonValue& item, std::string_view role);

// Adds a picture at the end of the list, making the list when it is the first.
void add_item_picture(JsonValue& item, const ItemPicture& picture);
// Removes the entry at this place of the list; the list goes when it is
// left empty. False when there is none.
bool remove_item_picture(JsonValue& item, size_t place);

// "Obverse", "Reverse", "Certificate", "Other"; any other role as it is written.
std::string picture_role_label(std::string_view role);

}  // namespace velmora
