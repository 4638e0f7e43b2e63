// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/item_pictures.h"

#include "json/json_shape.h"

namespace velmora {
namespace {

// Reads and edits the list of pictures inside an item record, each entry an object with a role and
// a path. item_pictures skips entries without a path but notes each picture's place in the stored
// list, which is the index remove_item_picture takes. The list is created by the first add and
// dropped with its last entry.
const JsonField& images_key()
{
    static const JsonField key("images");
    return key;
}

const JsonField& role_key()
{
    static const JsonField key("role");
    return key;
}

const JsonField& path_key()
{
    static const JsonField key("path");
    return key;
}

std::string text_in(const JsonValue& picture, const JsonField& key)
{
    const JsonValue* value = picture.is_object() ? picture.find(key) : nullptr;
    return value && value->is_text() ? std::string(value->as_text()) : std::string();
}

}  // namespace

std::vector<ItemPicture> item_pictures(const JsonValue& item)
{
    std::vector<ItemPicture> pictures;
    const JsonValue* list = item.is_object() ? item.find(images_key()) : nullptr;
    if (!list || !list->is_array())
        return pictures;
    const std::vector<JsonValue>& entries = list->items();
    for (size_t place = 0; place < entries.size(); ++place) {
        std::string path = text_in(entries[place], path_key());
        // place counts the skipped entries too: with no path at 0, the first picture returned has
        // place 1.
        if (!path.empty())
            pictures.push_back({text_in(entries[place], role_key()), std::move(path), place});
    }
    return pictures;
}

// The first picture wins when several share a role. Its path can be moved out because the list is
// a temporary copy.
std::optional<std::string> picture_of_role(const JsonValue& item, std::string_view role)
{
    for (ItemPicture& picture : item_pictures(item))
        if (picture.role == role)
            return std::move(picture.path);
    return std::nullopt;
}

void add_item_picture(JsonValue& item, const ItemPicture& picture)
{
    JsonValue entry = JsonValue::object();
    entry.set(role_key(), JsonValue::text(picture.role));
    entry.set(path_key(), JsonValue::text(picture.path));
    JsonValue* list = item.find(images_key());
    // A value of another kind under the key is replaced by an empty list. The pointer is then
    // fetched again, as the old one is null or refers to the replaced value.
    if (!list || !list->is_array()) {
        item.set(images_key(), JsonValue::array());
        list = item.find(images_key());
    }
    list->items().push_back(std::move(entry));
}

// Later entries move down by one, so places read before a removal are stale after it: once 1 is
// removed, the old 2 is 1.
bool remove_item_picture(JsonValue& item, size_t place)
{
    JsonValue* list = item.find(images_key());
    if (!list || !list->is_array() || place >= list->items().size())
        return false;
    list->items().erase(list->items().begin() + static_cast<std::ptrdiff_t>(place));
    if (list->items().empty())
        item.remove("images");
    return true;
}

std::string picture_role_label(std::string_view role)
{
    std::string label(role);
    // Only known roles get a capital; others come back unchanged. The arithmetic needs a first
    // letter from a to z.
    for (const char* known : kPictureRoles)
        if (role == known && !label.empty())
            label[0] = static_cast<char>(label[0] - 'a' + 'A');
    return label;
}

}  // namespace velmora
