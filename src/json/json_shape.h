// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "json/json_key.h"

namespace velmora {

// A key a program reads often ("name", "quantity"): numbered once for the
// process, so an object finds it at a place its shape keeps, without
// comparing key texts.
class JsonField {
public:
    explicit JsonField(std::string_view name);
    const JsonKey& key() const { return key_; }
    operator std::string_view() const { return key_.str(); }
    unsigned number() const { return number_; }

    static constexpr unsigned kMaxFields = 64;
    static constexpr unsigned kUnnumbered = kMaxFields;

private:
    JsonKey key_;
    unsigned number_;
};

// The keys of an object in their order. Records of one list mostly have the
// same keys, so they share one shape and hold only their values. Shapes of
// shared keys are kept once for the process (up to a bound, so a hostile
// file cannot grow the table without end); any other shape belongs to the
// objects that use it and goes with the last of them.
class JsonShape {
public:
    static const JsonShape* empty();
    // The shape of these keys, retained for the caller.
    static const JsonShape* of(const JsonKey* keys, size_t count);

    size_t size() const { return keys_.size(); }
    const JsonKey& key(size_t index) const { return keys_[index]; }
    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t index_of(std::string_view key) const;
    size_t index_of(const JsonField& field) const;

    // These keys with one more at the end, or without the one at index;
    // retained for the caller.
    const JsonShape* with(const JsonKey& key) const;
    const JsonShape* without(size_t index) const;

    // Kept for the process: no references are counted.
    bool kept() const { return kept_; }
    void retain() const
    {
        if (!kept_)
            references_.fetch_add(1, std::memory_order_relaxed);
    }
    void release() const;

    JsonShape(std::vector<JsonKey> keys, bool kept);

private:
    static constexpr std::int16_t kNotLookedUp = -2;
    static constexpr size_t kTransitions = 8;

    std::vector<JsonKey> keys_;
    bool kept_;  // in the process-wide table, never freed
    mutable std::atomic<std::int64_t> references_{1};
    // Each field's place, looked up on first use (-1: absent).
    mutable std::atomic<std::int16_t> field_places_[JsonField::kMaxFields];
    // Shapes with one more key, as set() asks for them: found without a lock.
    mutable std::atomic<std::uintptr_t> next_keys_[kTransitions] = {};
    mutable std::atomic<const JsonShape*> next_shapes_[kTransitions] = {};
    mutable std::atomic<size_t> next_count_{0};
};

}  // namespace velmora
