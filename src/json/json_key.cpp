// SPDX-License-Identifier: GPL-3.0-or-later
#include "json/json_key.h"

#include <mutex>
#include <unordered_set>

namespace velmora {
namespace {

constexpr size_t kMaxSharedKeys = 4096;
constexpr size_t kMaxSharedKeyLength = 64;

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct SharedKeys {
    std::mutex mutex;
    // Nodes never move: their addresses are the keys.
    std::unordered_set<std::string, TextHash, std::equal_to<>> texts;
};

SharedKeys& shared_keys()
{
    // Never destroyed: keys may outlive static destructors. The empty key is
    // there from the start, so a moved-from key always has a shared text.
    static SharedKeys* keys = [] {
        auto* made = new SharedKeys;
        made->texts.emplace();
        return made;
    }();
    return *keys;
}

// The shared copy of the text, when it has or may get one.
const std::string* shared_copy(std::string_view text)
{
    if (text.size() > kMaxSharedKeyLength)
        return nullptr;
    SharedKeys& keys = shared_keys();
    std::lock_guard lock(keys.mutex);
    if (auto found = keys.texts.find(text); found != keys.texts.end())
        return &*found;
    if (keys.texts.size() >= kMaxSharedKeys)
        return nullptr;
    return &*keys.texts.emplace(text).first;
}

std::uintptr_t owned_copy(std::string_view text)
{
    return reinterpret_cast<std::uintptr_t>(new std::string(text)) | 1;
}

}  // namespace

std::uintptr_t JsonKey::empty_bits()
{
    static const std::uintptr_t bits = reinterpret_cast<std::uintptr_t>(shared_copy(std::string_view()));
    return bits;
}

JsonKey::JsonKey(std::string_view text)
{
    const std::string* shared = shared_copy(text);
    bits_ = shared ? reinterpret_cast<std::uintptr_t>(shared) : owned_copy(text);
}

JsonKey::JsonKey(const JsonKey& other) : bits_(other.owned() ? owned_copy(other.str()) : other.bits_) {}

JsonKey& JsonKey::operator=(const JsonKey& other)
{
    if (this != &other)
        *this = JsonKey(other);
    return *this;
}

JsonKey& JsonKey::operator=(JsonKey&& other) noexcept
{
    if (this != &other) {
        if (owned())
            delete &str();
        bits_ = other.bits_;
        other.bits_ = empty_bits();
    }
    return *this;
}

JsonKey::~JsonKey()
{
    if (owned())
        delete &str();
}

}  // namespace velmora
