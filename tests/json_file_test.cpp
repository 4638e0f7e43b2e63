// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "json/json_reader.h"
#include "files/file_io.h"
#include "json/json_writer.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

// A rich collection written by python3's json module: the reference for
// the file layout that every data file has.
const char* kRichData = R"PY(
import json, sys
data = [
  {"id": 1, "name": "Caf\u00e9 \u2615 \U0001fa99 \"quoted\" back\\slash /slash <&>",
   "metal_type": "Gold", "quantity": 2, "weight": 31.0, "purity": 0.9999,
   "purchase_price": 2500, "notes": "line1\nline2\r\ttab\b\f\x00\x1f\x7f\u0080\uffff",
   "percent": 0.58 * 100, "tiny": 1e-05, "small": 0.0001, "big": 1e16, "bigger": 1.5e16,
   "under": 9999999999999998.0, "third": 1 / 3, "neg_zero": -0.0,
   "nan": float("nan"), "inf": float("inf"), "ninf": float("-inf"),
   "max_int": 9223372036854775807, "min_int": -9223372036854775808,
   "yes": True, "no": False, "nothing": None,
   "nested": {"list": [1, 2.5, [], {}, [{"a": []}]], "empty": {}},
   "extra_key_we_do_not_define": "kept"},
  17, "a bare text", [], {}, 3.25
]
)PY";

// A full round trip: python's text is parsed and written again, and every byte must match. A kind
// lost on reading shows up here, since 31.0 read as an integer would be written as 31. So does a
// wrong switch to exponents: python writes 9999999999999998.0 in plain digits but 1e16 as 1e+16,
// and 0.0001 in plain digits but 0.00001 as 1e-05.
TEST(JsonFile, OurLayoutIsPythonsIndentTwoLayout)
{
    // The line feed at the end belongs to the script, not to its output: json.dumps ends at the
    // closing bracket, and so must our text.
    const std::string python_text =
        test::run_python(std::string(kRichData) + "sys.stdout.write(json.dumps(data, indent=2))\n", "");
    ASSERT_FALSE(python_text.empty());

    const JsonParseResult parsed = parse_json(python_text);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(write_json(parsed.value, "\n"), python_text);
}

TEST(JsonFile, PythonReadsWhatWeWriteAsTheSameData)
{
    JsonValue item = JsonValue::object();
    item.set("name", JsonValue::text("\xC3\xA9t\xC3\xA9 \xF0\x9F\xAA\x99 \"q\" \\ /"));
    item.set("notes", JsonValue::text("a\nb\tc\x01"));
    item.set("weight", JsonValue::real(31.0));
    item.set("purchase_price", JsonValue::integer(2500));
    item.set("nan", JsonValue::real(std::numeric_limits<double>::quiet_NaN()));
    item.set("tiny", JsonValue::real(1e-05));
    JsonValue list = JsonValue::array();
    list.items().push_back(item);
    const std::string ours = write_json(list, "\n");

    // python3 loads our text, checks the values, and writes it back unchanged.
    const std::string script = R"PY(
import json, math, sys
text = sys.stdin.read()
data = json.loads(text)
item = data[0]
assert item["name"] == "\u00e9t\u00e9 \U0001fa99 \"q\" \\ /", repr(item["name"])
assert item["notes"] == "a\nb\tc\x01"
assert isinstance(item["weight"], float) and item["weight"] == 31.0
assert isinstance(item["purchase_price"], int)
assert math.isnan(item["nan"]) and item["tiny"] == 1e-05
assert text.isascii()
sys.stdout.write(json.dumps(data, indent=2))
)PY";
    // A failed assert ends the script before its last line writes anything, so this one comparison
    // covers both the checks on the values and the layout.
    EXPECT_EQ(test::run_python(script, ours), ours);
}

TEST(JsonFile, EmptyListAndLineEnds)
{
    EXPECT_EQ(write_json(JsonValue::array()), "[]");
    JsonValue list = JsonValue::array();
    list.items().push_back(JsonValue::integer(1));
    // The given line end replaces every break, and none follows the last bracket.
    EXPECT_EQ(write_json(list, "\r\n"), "[\r\n  1\r\n]");
}

// A number's kind comes from its spelling: 31 is an integer and 31.0 a real, though they are equal
// in value. The key z staying ahead of a shows that members keep the order of the text and are not
// sorted.
TEST(JsonFile, ReadingKeepsKindsOrderAndExactValues)
{
    const JsonParseResult parsed = parse_json(
        "[{\"z\": 31, \"a\": 31.0, \"m\": 0.1, \"n\": NaN, \"i\": Infinity, \"j\": -Infinity, "
        "\"p\": 2.2250738585072011e-308, \"q\": 1.7976931348623157e308}]");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const JsonValue& record = parsed.value.items().at(0);
    ASSERT_EQ(record.members().size(), 8u);
    EXPECT_EQ(record.members()[0].key, "z");
    EXPECT_EQ(record.members()[1].key, "a");
    EXPECT_TRUE(record.find("z")->is_integer());
    EXPECT_TRUE(record.find("a")->is_real());
    EXPECT_EQ(record.find("m")->as_real(), 0.1);
    // NaN compares unequal to itself, so plain equality of the two doubles could not test it.
    EXPECT_TRUE(std::isnan(record.find("n")->as_real()));
    EXPECT_EQ(record.find("i")->as_real(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(record.find("j")->as_real(), -std::numeric_limits<double>::infinity());
    // This value lies just below the smallest normal double, and the next one is the largest
    // finite double: a reader that rounds carelessly goes wrong at these two ends first.
    EXPECT_EQ(record.find("p")->as_real(), 2.2250738585072011e-308);
    EXPECT_EQ(record.find("q")->as_real(), 1.7976931348623157e308);
}

TEST(JsonFile, EveryRealReadsBackToTheSameDouble)
{
    // The seed is fixed, so each run tests the same numbers and a failure can be repeated. Random
    // bit patterns reach exponents of every size, which random decimal values would hardly do.
    std::mt19937_64 random(20241215);
    JsonValue list = JsonValue::array();
    for (int i = 0; i < 20000; ++i) {
        double d = 0;
        const std::uint64_t bits = random();
        std::memcpy(&d, &bits, sizeof d);
        // About one pattern in 2048 has the exponent reserved for infinity and NaN; those have no
        // digits to read back and are left out. The amount below is added either way, from 0 to
        // 9999.99 in hundredths.
        if (std::isfinite(d))
            list.items().push_back(JsonValue::real(d));
        list.items().push_back(JsonValue::real(static_cast<double>(random() % 1000000) / 100.0));
    }
    const JsonParseResult parsed = parse_json(write_json(list));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(parsed.value.items().size(), list.items().size());
    for (size_t i = 0; i < list.items().size(); ++i)
        ASSERT_EQ(parsed.value.items()[i], list.items()[i]) << write_json(list.items()[i]);
}

// Decimals as people and other programs write them (up to 17 digits, any
// point, trailing zeros, signs): each reads to the double from_chars gives.
TEST(JsonFile, WrittenDecimalsReadToTheDoubleTheirTextDenotes)
{
    std::mt19937_64 random(46);
    std::string json = "[";
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 17);
        std::string text;
        for (int d = 0; d < digits; ++d)
            text += static_cast<char>('0' + random() % 10);
        // JSON allows no leading zeros, but one digit has to stay: 007 becomes 7, and 000 becomes
        // 0.
        while (text.size() > 1 && text[0] == '0')
            text.erase(0, 1);
        // The point goes after at least the first digit, because JSON allows no bare .5 either. If
        // it lands at the very end, a zero follows it: 123 with the point at 3 becomes 123. and
        // then 123.0.
        const size_t point = 1 + random() % text.size();
        text.insert(point, ".");
        if (point == text.size() - 1)
            text += "0";
        if (random() % 3 == 0)
            text = "-" + text;
        texts.push_back(text);
        json += (i ? "," : "") + text;
    }
    // The first edge is 2^53 + 1, exactly halfway between two doubles; the tie goes to the even
    // one, 9007199254740992. The fifth is the next double above 1.
    for (const char* edge : {"9007199254740993.0", "0.1", "-0.0", "123456789012345.6", "1.0000000000000002", "0.000000000000000000000000001"}) {
        texts.emplace_back(edge);
        json += std::string(",") + edge;
    }
    const JsonParseResult parsed = parse_json(json + "]");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(parsed.value.items().size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        double expected = 0;
        std::from_chars(texts[i].data(), texts[i].data() + texts[i].size(), expected);
        ASSERT_EQ(parsed.value.items()[i], JsonValue::real(expected)) << texts[i];
    }
}

TEST(JsonFile, ReadErrorsAreDescribed)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", "empty"},
        {"[{\"a\": 1,}]", "line 1"},
        {"[\n  {\"a\": tru}\n]", "line 2"},
        {"[\"\xff\"]", "encoding"},
        {"[1] [2]", "root"},
        {"[-Infe99]", "line 1"},  // once taken for a number, reading before the buffer
        {"[NaNa]", "line 1"},
    };
    // Only a fragment of each message is compared, so its wording may change as long as it still
    // names the place or the kind of error.
    for (const auto& c : cases) {
        const JsonParseResult parsed = parse_json(c.text);
        EXPECT_FALSE(parsed.ok) << c.text;
        EXPECT_NE(parsed.error.find(c.expected), std::string::npos) << parsed.error;
    }
}

TEST(JsonFile, ErrorLineCountsTheFileAsWritten)
{
    // Escaped line feeds inside strings are not lines of the file.
    const JsonParseResult parsed = parse_json("[\n  \"a\\nb\\nc\",\n  x\n]");
    ASSERT_FALSE(parsed.ok);
    EXPECT_NE(parsed.error.find("(line 3, column 3)"), std::string::npos) << parsed.error;
}

TEST(JsonFile, ByteOrderMarkIsSkipped)
{
    // These three bytes are U+FEFF in UTF-8. They are not a JSON token, so the reader has to step
    // over them before it looks for the root.
    const JsonParseResult parsed = parse_json("\xEF\xBB\xBF[1]");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.value.items().size(), 1u);
}

TEST(JsonFile, NestingIsReadTo512LevelsAndRefusedBeyond)
{
    // One array around 600 objects, which shows that objects count towards the depth as arrays do.
    std::string deep_objects = "[";
    for (int i = 0; i < 600; ++i)
        deep_objects += "{\"a\": ";
    deep_objects += "1" + std::string(600, '}') + "]";
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {std::string(512, '[') + std::string(512, ']'), true},
        {std::string(513, '[') + std::string(513, ']'), false},
        {std::string(20000, '['), false},  // once a stack overflow
        {deep_objects, false},
    };
    for (const auto& c : cases) {
        const JsonParseResult parsed = parse_json(c.text);
        EXPECT_EQ(parsed.ok, c.ok) << c.text.size();
        if (!c.ok) {
            // Searching backwards from position 0 can match only at the start, so this tests the
            // beginning of the message. The column is left open because it differs: an array level
            // takes one character, an object level six.
            EXPECT_EQ(parsed.error.rfind("nesting deeper than 512 levels (line 1, column ", 0), 0u) << parsed.error;
        }
    }
    // Each bracket fills one column, so the 513th is the first one too deep. Reading stops there
    // and does not go on to complain about the missing closing brackets.
    EXPECT_EQ(parse_json(std::string(20000, '[')).error, "nesting deeper than 512 levels (line 1, column 513)");
}

TEST(JsonFile, NumbersBeyondTheDoubleRangeReadAsPythonReadsThem)
{
    // 1e400 once made the whole file unloadable; Python reads it as
    // infinity and writes Infinity back.
    const std::string text = "[1e400, -1e400, 1e-400, -1E+400, 0." + std::string(400, '0') +
                             "1, 17976931348623157" + std::string(292, '0') + ".0" +
                             ", 2.5, -Infinity, NaN, 7, \"1e400 \\\" 2e999\", {\"k\": 9e9999}]";
    const JsonParseResult ours = parse_json(text);
    ASSERT_TRUE(ours.ok) << ours.error;
    const std::string python =
        test::python_json_dump(text);
    EXPECT_EQ(write_json(ours.value), python);
    EXPECT_EQ(ours.value.items()[0], JsonValue::real(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(ours.value.items()[6], JsonValue::real(2.5));

    // A digit string beyond 64 bits stays the nearest real, here infinity.
    const JsonParseResult huge = parse_json("[1" + std::string(400, '0') + "]");
    ASSERT_TRUE(huge.ok) << huge.error;
    // Python would keep these 401 digits as a whole number, so here the two differ and the case
    // cannot be part of the text compared with python above.
    EXPECT_EQ(huge.value.items()[0], JsonValue::real(std::numeric_limits<double>::infinity()));
    // A broken file that also holds such a number still reports its own fault.
    const JsonParseResult broken = parse_json("[1e400,\n x]");
    EXPECT_FALSE(broken.ok);
    EXPECT_NE(broken.error.find("(line 2, column 2)"), std::string::npos) << broken.error;
}

// The data-file writer's buffer gives python's text whether it was sized
// right, too small (a list that grew: long escaped texts), or large enough
// for large pages.
TEST(JsonFile, TheWritersBufferHoldsPythonsTextHoweverItWasSized)
{
    // Each pair of characters takes 5 bytes in UTF-8 but 12 once escaped, so the added note alone
    // writes 240,000 bytes from 100,000.
    const std::string python_text =
        test::run_python(std::string(kRichData) + "data.append({'notes': '\\u00e9\\u2615' * 20000})\n" +
                             "sys.stdout.write(json.dumps(data, indent=2))\n",
                         "");
    const JsonParseResult parsed = parse_json(python_text);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    // The expected size is only a hint: 0 and 1 force the buffer to grow, the third fits exactly,
    // and 64 MiB is far more than needed. The text must not depend on it.
    for (const size_t expected : {size_t{0}, size_t{1}, python_text.size(), size_t{64} << 20}) {
        const TextBuffer text = write_json_list_to_buffer(parsed.value.items(), "\n", expected);
        // Comparing inside EXPECT_TRUE keeps a failure short: it prints the sizes instead of both
        // long texts.
        EXPECT_TRUE(text.view() == python_text) << "sized for " << expected << ": " << text.size() << " bytes";
    }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A list written in pieces is the same text, and a file is compared with it
// piece by piece: equal, shorter, longer or different by one byte.
TEST(JsonFile, AListWrittenInPiecesIsTheSameTextAndComparesWithItsFile)
{
    test::TempWorkDir dir;
    const RecordList items = test::parse_list(R"([{"id": 1, "name": "Caf\u00e9"}, {"id": 2, "weight": 1e-7},
      {"id": 3, "notes": "a\nb", "list": [1, 2.5, []]}])");
    for (const RecordList& list : {items, RecordList{}}) {
        const std::string whole = write_json_list(list);
        for (const size_t piece_size : {size_t{1}, size_t{7}, size_t{1} << 16}) {
            std::string joined;
            size_t pieces = 0;
            EXPECT_TRUE(write_json_list_in_pieces(
                list, [&](std::string_view piece) { joined += piece, ++pieces; return true; }, piece_size));
            EXPECT_EQ(joined, whole) << piece_size;
            // With pieces of 1 or 7 bytes the longer list must arrive in several, or it was
            // gathered whole first. The empty list, or a piece size above the whole text, may come
            // as a single piece, but never as none.
            EXPECT_GE(pieces, list.empty() || piece_size > whole.size() ? 1u : 2u) << piece_size;
        }
        auto produce = [&](const std::function<bool(std::string_view)>& piece) {
            return write_json_list_in_pieces(list, piece, 7);
        };
        // One byte missing shows that the file's end is noticed before the last piece, and one
        // byte extra that the file is checked for a remainder after it. Neither text contains a #,
        // so the replaced middle byte is always a real difference; for the empty list it is the
        // closing bracket.
        const struct {
            std::string file;
            bool holds;
        } cases[] = {{whole, true}, {whole.substr(0, whole.size() - 1), false}, {whole + "\n", false},
                     {std::string(whole).replace(whole.size() / 2, 1, "#"), false}};
        for (const auto& c : cases) {
            test::write_file("list.json", c.file);
            EXPECT_EQ(file_holds_pieces("list.json", produce), c.holds) << c.file;
        }
    }
}

}  // namespace
}  // namespace velmora
