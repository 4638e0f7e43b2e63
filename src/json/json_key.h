// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace velmora {

// An object member's key in one pointer. The keys of a data file are few and
// repeat in every record, so each distinct key text is kept once for the
// life of the process and shared; past a bound on their number and length,
// a key owns its own copy, so a hostile file cannot make the shared table grow
// without end.
class JsonKey {
public:
    JsonKey() : JsonKey(std::string_view()) {}
    explicit JsonKey(std::string_view text);
    JsonKey(const JsonKey& other);
    JsonKey& operator=(const JsonKey& other);
    JsonKey(JsonKey&& other) noexcept : bits_(other.bits_) { other.bits_ = empty_bits(); }
    JsonKey& operator=(JsonKey&& other) noexcept;
    ~JsonKey();

    const std::string& str() const { return *reinterpret_cast<const std::string*>(bits_ & ~kOwned); }
    operator std::string_view() const { return str(); }
    // Shared keys of one text have one identity; an owned key has its own.
    std::uintptr_t identity() const { return bits_; }
    bool shared() const { return !owned(); }

    friend bool operator==(const JsonKey& a, const JsonKey& b)
    {
        if (a.bits_ == b.bits_)
            return true;
        // Two shared keys are one text each: other addresses, other texts.
        return (a.owned() || b.owned()) && a.str() == b.str();
    }
    friend bool operator==(const JsonKey& a, std::string_view b) { return a.str() == b; }
    friend std::ostream& operator<<(std::ostream& out, const JsonKey& key) { return out << key.str(); }

private:
    static constexpr std::uintptr_t kOwned = 1;
    static std::uintptr_t empty_bits();
    bool owned() const { return (bits_ & kOwned) != 0; }

    std::uintptr_t bits_;  // a shared or (low bit set) an owned std::string
};

}  // namespace velmora
