// SPDX-License-Identifier: GPL-3.0-or-later
#include "json/json_shape.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace velmora {
namespace {

// Keeps one shape for each distinct list of shared keys, so that objects with the same keys in the
// same order can point to a single key list. A lookup goes through a table guarded by a mutex and
// keyed by the keys' identities; lists that do not qualify, or that come once the table is full,
// get a counted shape of their own. Two caches in each shape avoid the slower paths: one maps a
// field's number to its index, the other maps an added key to the next shape. The key list never
// changes after construction, and both caches rely on that.
constexpr size_t kMaxKeptShapes = 4096;
constexpr size_t kMaxKeptShapeSize = 64;

// Order counts, since each step multiplies after mixing in an identity. A collision costs only
// time, because the map still compares the whole identity lists.
struct IdentitiesHash {
    size_t operator()(const std::vector<std::uintptr_t>& identities) const
    {
        size_t hash = identities.size();
        for (std::uintptr_t identity : identities)
            hash = (hash ^ (identity >> 3)) * 0x9E3779B97F4A7C15ULL;
        return hash;
    }
};

struct KeptShapes {
    std::mutex mutex;
    std::unordered_map<std::vector<std::uintptr_t>, const JsonShape*, IdentitiesHash> shapes;
};

KeptShapes& kept_shapes()
{
    // Never destroyed: values may outlive static destructors.
    static auto* table = new KeptShapes;
    return *table;
}

// Entries are never erased, so the map's size is also the next free number.
struct FieldNumbers {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, unsigned> numbers;
};

// Built on first call, so a JsonField that is itself a global can be constructed in any order
// among the statics.
FieldNumbers& field_numbers()
{
    static auto* table = new FieldNumbers;
    return *table;
}

}  // namespace

// The first distinct shared name gets 0, the next 1, up to 63; a name seen before gets its old
// number back. Later names and unshared keys stay at kUnnumbered (64), which is one past the end
// of field_places_ and so must never be used as an index there.
JsonField::JsonField(std::string_view name) : key_(name), number_(kUnnumbered)
{
    if (!key_.shared())
        return;
    FieldNumbers& table = field_numbers();
    std::lock_guard lock(table.mutex);
    if (auto found = table.numbers.find(key_.identity()); found != table.numbers.end()) {
        number_ = found->second;
    } else if (table.numbers.size() < kMaxFields) {
        number_ = static_cast<unsigned>(table.numbers.size());
        table.numbers.emplace(key_.identity(), number_);
    }
}

JsonShape::JsonShape(std::vector<JsonKey> keys, bool kept) : keys_(std::move(keys)), kept_(kept)
{
    for (auto& place : field_places_)
        place.store(kNotLookedUp, std::memory_order_relaxed);
}

const JsonShape* JsonShape::empty()
{
    static const JsonShape* none = JsonShape::of(nullptr, 0);
    return none;
}

// A list is kept only if it has at most 64 keys and all of them are shared; the loop stops at the
// first that is not. Otherwise the caller receives a new shape whose count starts at 1, and owes
// it a release().
const JsonShape* JsonShape::of(const JsonKey* keys, size_t count)
{
    bool keepable = count <= kMaxKeptShapeSize;
    std::vector<std::uintptr_t> identities;
    if (keepable) {
        identities.reserve(count);
        for (size_t i = 0; i < count && keepable; ++i) {
            keepable = keys[i].shared();
            identities.push_back(keys[i].identity());
        }
    }
    if (keepable) {
        KeptShapes& table = kept_shapes();
        // Held from the search through the insertion, so two threads asking for the same keys
        // cannot each insert a shape.
        std::lock_guard lock(table.mutex);
        if (auto found = table.shapes.find(identities); found != table.shapes.end())
            return found->second;
        if (table.shapes.size() < kMaxKeptShapes) {
            const auto* shape = new JsonShape(std::vector<JsonKey>(keys, keys + count), true);
            table.shapes.emplace(std::move(identities), shape);
            return shape;
        }
    }
    return new JsonShape(std::vector<JsonKey>(keys, keys + count), false);
}

void JsonShape::release() const
{
    // With two holders the first call sees 2 and leaves the shape, the second sees 1 and deletes
    // it. The acquire and release ordering makes the other holders' work on the shape happen
    // before the deletion.
    if (!kept_ && references_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// Compares texts from the front, so the first of any duplicate keys wins.
size_t JsonShape::index_of(std::string_view key) const
{
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key)
            return i;
    }
    return npos;
}

// For keys (id, name) and a field called name, the first call finds index 1 and stores it, and
// later calls read it straight from the array. Relaxed atomics are enough, since racing threads
// work out the same place from the same unchanging keys.
size_t JsonShape::index_of(const JsonField& field) const
{
    const unsigned number = field.number();
    if (number == JsonField::kUnnumbered)
        return index_of(field.key().str());
    std::int16_t place = field_places_[number].load(std::memory_order_relaxed);
    if (place == kNotLookedUp) {
        place = -1;
        // Places are 16-bit, so only indexes below 32767 are tried. In a longer shape a miss here
        // does not prove the key absent, and the text search decides.
        for (size_t i = 0; i < keys_.size() && i < 0x7FFF; ++i) {
            if (keys_[i].identity() == field.key().identity()) {
                place = static_cast<std::int16_t>(i);
                break;
            }
        }
        // A long shape's far key is searched for each time, as it is rare.
        if (place != -1 || keys_.size() < 0x7FFF)
            field_places_[number].store(place, std::memory_order_relaxed);
        else
            return index_of(field.key().str());
    }
    return place < 0 ? npos : static_cast<size_t>(place);
}

const JsonShape* JsonShape::with(const JsonKey& key) const
{
    const bool cacheable = kept_ && key.shared();
    if (cacheable) {
        // Pairs with the release store below: every slot under the count read here is already
        // filled.
        const size_t count = next_count_.load(std::memory_order_acquire);
        for (size_t i = 0; i < count; ++i) {
            if (next_keys_[i].load(std::memory_order_relaxed) == key.identity())
                return next_shapes_[i].load(std::memory_order_relaxed);
        }
    }
    std::vector<JsonKey> keys = keys_;
    keys.push_back(key);
    const JsonShape* next = of(keys.data(), keys.size());
    // Only kept shapes go into the slots: they are never freed, so the bare pointers need no
    // reference. When all 8 slots are taken, further keys go through of() each time.
    if (cacheable && next->kept_) {
        // Concurrent writers of one slot write the same answer.
        static std::mutex writing;
        std::lock_guard lock(writing);
        const size_t count = next_count_.load(std::memory_order_relaxed);
        if (count < kTransitions) {
            next_keys_[count].store(key.identity(), std::memory_order_relaxed);
            next_shapes_[count].store(next, std::memory_order_relaxed);
            // Raised last, so that a reader without the lock never sees a slot before its key and
            // shape are written.
            next_count_.store(count + 1, std::memory_order_release);
        }
    }
    return next;
}

// The index must be below size(). Nothing is cached here, so each removal copies the key list and
// asks of() again.
const JsonShape* JsonShape::without(size_t index) const
{
    std::vector<JsonKey> keys = keys_;
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(index));
    return of(keys.data(), keys.size());
}

}  // namespace velmora
