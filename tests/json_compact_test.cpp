// SPDX-License-Identifier: GPL-3.0-or-later
// Records laid out compactly (shared shapes, values in eight bytes, a large
// file's parts in an arena) must read, change and write exactly as python's
// json module does, and outlive the list they were read with.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "files/data_files.h"
#include "json/json_arena.h"
#include "json/json_reader.h"
#include "json/json_writer.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

// Realistic holdings, seeded: names of 10 to 40 characters (some beyond
// ASCII), notes of up to 250 words on some, attachments on some, and a few
// records with keys in another order or keys of their own.
const char* kRealistic = R"PY(
import json, random, sys
rng = random.Random(46)
words = "gold silver coin bar round proof eagle maple \u00e9t\u00e9 \u2615 \U0001fa99 lunar".split()
def text(low, high):
    out = ""
    target = rng.randint(low, high)
    while len(out) < target:
        out += rng.choice(words) + " "
    return out[:target]
data = []
for i in range(1, COUNT + 1):
    r = {"id": i, "name": text(6, 40), "metal_type": rng.choice(["Gold", "Silver", "Platinum", "Collectible"]),
         "quantity": rng.randint(1, 20), "weight": rng.choice([1.0, 31.1035, 1000.0, 0.1]),
         "purity": rng.choice([0.999, 0.9999, 0.9167]), "purchase_price": round(rng.uniform(20, 4000), 2),
         "purchase_currency": rng.choice(["NZD", "USD", "EUR"]), "purchase_date": "2024-05-%02d" % rng.randint(1, 28),
         "notes": text(40, 2000) if rng.random() < 0.15 else "", "date_added": "2025-01-02 03:04:05"}
    if rng.random() < 0.2:
        r["invoice"] = "invoices/invoice_%d_20250102_030405.pdf" % i
    if rng.random() < 0.02:
        r = dict(reversed(list(r.items())))
    if rng.random() < 0.01:
        r["grading"] = {"grading_service": "PCGS", "grade": "MS70", "cert_number": str(i) * 3, "labels": [1, 2.5, None]}
    if rng.random() < 0.01:
        r["own_key_%d" % i] = rng.choice([True, False, None, 2 ** 62, -2 ** 63, 1e300, -0.0])
    data.append(r)
)PY";

std::string realistic_python(int count, const std::string& then)
{
    std::string script = kRealistic;
    script.replace(script.find("COUNT"), 5, std::to_string(count));
    return test::run_python(script + then, "");
}

RecordList load(const std::string& text)
{
    test::TempWorkDir dir;
    {
        std::ofstream out("list.json", std::ios::binary);
        out << text;
    }
    RecordList list;
    const auto error = load_record_file("list.json", list);
    EXPECT_FALSE(error) << *error;
    return list;
}

TEST(CompactRecords, AListWritesTheBytesItWasReadFromAndOutlivesItsOriginal)
{
    const std::string python = realistic_python(10000, "sys.stdout.write(json.dumps(data, indent=2))\n");
    ASSERT_GT(python.size(), 1u << 20);
    const size_t mapped_before = JsonArena::mapped_bytes();
    auto list = std::make_unique<RecordList>(load(python));
    ASSERT_EQ(list->size(), 10000u);
    EXPECT_GT(JsonArena::mapped_bytes(), mapped_before);  // a large file goes to the arena
    EXPECT_EQ(write_json_list(*list, "\n"), python);

    // Copies share the arena's parts: they stay whole when the list goes,
    // even when they go on another thread.
    RecordList copy = *list;
    RecordList every_tenth;
    for (size_t i = 0; i < copy.size(); i += 10)
        every_tenth.push_back(copy[i]);
    list.reset();
    EXPECT_EQ(write_json_list(copy, "\n"), python);
    std::thread([moved = std::move(copy)]() mutable { moved.clear(); }).join();
    const std::string tenth = realistic_python(10000, "sys.stdout.write(json.dumps(data[::10], indent=2))\n");
    EXPECT_EQ(write_json_list(every_tenth, "\n"), tenth);
    every_tenth.clear();
    EXPECT_EQ(JsonArena::mapped_bytes(), mapped_before);  // the last value gone, its chunks went
}

// Changes made to records read into the arena: each equals python's change.
TEST(CompactRecords, ChangesOfArenaRecordsWriteAsPythonsSameChanges)
{
    const std::string python = realistic_python(3000, "sys.stdout.write(json.dumps(data, indent=2))\n");
    RecordList list = load(python);
    ASSERT_EQ(list.size(), 3000u);
    const JsonField name("name");
    for (size_t i = 0; i < list.size(); ++i) {
        JsonValue& r = list[i];
        switch (i % 5) {
        case 0: r.set(name, JsonValue::text("renamed " + std::to_string(i) + " \xE2\x98\x95")); break;
        case 1: r.remove("notes"); break;
        case 2: r.set("location_id", JsonValue::integer(static_cast<std::int64_t>(i))); break;
        case 3:
            r.remove("id");
            r.set("id", JsonValue::real(0.5));
            break;
        default: *r.find("quantity") = JsonValue::text("x"); break;
        }
    }
    const std::string changed = realistic_python(3000, R"PY(
for i, r in enumerate(data):
    k = i % 5
    if k == 0: r["name"] = "renamed %d \u2615" % i
    elif k == 1: r.pop("notes", None)
    elif k == 2: r["location_id"] = i
    elif k == 3:
        r.pop("id", None)
        r["id"] = 0.5
    else: r["quantity"] = "x"
sys.stdout.write(json.dumps(data, indent=2))
)PY");
    EXPECT_EQ(write_json_list(list, "\n"), changed);
}

// Each inline form ends where the next begins: small and boxed integers,
// short and long texts, texts too long for the arena, reals of every kind;
// read from a small text (values of their own) and a large one (the arena).
TEST(CompactRecords, ValuesAtTheEdgesOfTheirFormsReadCopyAndCompareTheSame)
{
    const std::int64_t small_end = std::int64_t{1} << 60;
    const std::vector<JsonValue> values = {
        JsonValue::integer(small_end - 1),
        JsonValue::integer(small_end),
        JsonValue::integer(-small_end),
        JsonValue::integer(-small_end - 1),
        JsonValue::integer(std::numeric_limits<std::int64_t>::max()),
        JsonValue::integer(std::numeric_limits<std::int64_t>::min()),
        JsonValue::text(""),
        JsonValue::text("seven.."),
        JsonValue::text("eight..."),
        JsonValue::text(std::string(4095, 'a')),
        JsonValue::text(std::string(4096, 'b')),
        JsonValue::text(std::string(70000, 'c')),
        JsonValue::real(-0.0),
        JsonValue::real(std::numeric_limits<double>::quiet_NaN()),
        JsonValue::real(-std::numeric_limits<double>::infinity()),
        JsonValue::real(5e-324),
        JsonValue::boolean(true),
        JsonValue(),
        JsonValue::object(),
        JsonValue::array(),
    };
    JsonValue record = JsonValue::object();
    for (size_t i = 0; i < values.size(); ++i)
        record.set("k" + std::to_string(i), values[i]);
    const std::string text = write_json(record, "\n");
    EXPECT_EQ(text, test::python_json_dump(text));

    for (const size_t copies : {size_t{1}, size_t{200}}) {  // 200 copies pass the arena's threshold
        JsonValue list = JsonValue::array();
        list.items().assign(copies, record);
        const std::string list_text = write_json(list, "\n");
        const JsonParseResult parsed = parse_json(list_text);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        ASSERT_EQ(parsed.value.items().size(), copies);
        const JsonValue read = parsed.value.items().back();  // a copy of a read value
        for (size_t i = 0; i < values.size(); ++i) {
            const JsonValue* got = read.find("k" + std::to_string(i));
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(*got, values[i]) << "k" << i << " of " << copies;
            EXPECT_EQ(got->kind(), values[i].kind()) << "k" << i;
        }
        EXPECT_EQ(read, record);
        EXPECT_EQ(write_json(parsed.value, "\n"), list_text);
    }
}

// A hostile file of ever new key sets gets shapes of its own past the kept
// bound; every key is still found, by text and by field, before and after
// a change.
TEST(CompactRecords, ShapesPastTheirBoundAndFieldsFoundAtTheirPlace)
{
    std::string json = "[";
    for (int i = 0; i < 6000; ++i)
        json += std::string(i ? "," : "") + "{\"name\": \"n" + std::to_string(i) + "\", \"only_" + std::to_string(i) +
                "\": " + std::to_string(i) + ", \"quantity\": " + std::to_string(i % 7) + "}";
    const JsonParseResult parsed = parse_json(json + "]");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const JsonField quantity("quantity");
    const JsonField absent("never_a_key_of_these");
    RecordList records = parsed.value.items();
    for (int i = 0; i < 6000; i += 7) {
        JsonValue& r = records[static_cast<size_t>(i)];
        ASSERT_EQ(r.find(quantity), r.find("quantity"));
        EXPECT_EQ(r.find(quantity)->as_integer(), i % 7);
        EXPECT_EQ(r.find("only_" + std::to_string(i))->as_integer(), i);
        EXPECT_EQ(r.find(absent), nullptr);
        r.remove("name");
        ASSERT_NE(r.find(quantity), nullptr);
        EXPECT_EQ(r.find(quantity)->as_integer(), i % 7);
        EXPECT_EQ(r.key_at(0), "only_" + std::to_string(i));
        r.set(absent, JsonValue::integer(i));
        EXPECT_EQ(r.find("never_a_key_of_these")->as_integer(), i);
    }
}

}  // namespace
}  // namespace velmora
