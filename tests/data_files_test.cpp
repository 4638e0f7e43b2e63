// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "files/data_files.h"
#include "files/file_text.h"
#include "json/json_reader.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

// Builds one JSON record from a braced list. Members go in as listed, left to right, and the tests
// that compare whole files rely on that order reaching the disk.
JsonValue record(std::initializer_list<std::pair<const char*, JsonValue>> members)
{
    JsonValue r = JsonValue::object();
    for (const auto& [key, value] : members)
        r.set(key, value);
    return r;
}

// Looks for the marker anywhere in the name, since temporaries carry further characters after it.
// Only the folder itself is listed, not its subfolders, so a test that writes into two folders
// must call this for each.
std::vector<std::string> leftovers(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(kTemporarySuffix) != std::string::npos)
            names.push_back(name);
    }
    return names;
}

TEST(DataFiles, SaveWritesTheExactFileForm)
{
    test::TempWorkDir dir;
    DataPaths paths;
    DataLists lists;
    lists.bullion_items.push_back(record({{"id", JsonValue::integer(1)},
                                          {"name", JsonValue::text("Caf\xC3\xA9")},
                                          {"weight", JsonValue::real(31.0)},
                                          {"notes", JsonValue::text("a\nb")}}));
    ASSERT_TRUE(save_all_data(paths, lists).ok);
    EXPECT_EQ(read_file(paths.filename),
              "[\n  {\n    \"id\": 1,\n    \"name\": \"Caf\\u00e9\",\n    \"weight\": 31.0,\n"
              "    \"notes\": \"a\\nb\"\n  }\n]");
    // Empty lists are saved too, as a bare "[]" with no line break inside.
    EXPECT_EQ(read_file(paths.custom_items_file), "[]");
    EXPECT_EQ(read_file(paths.price_history_file), "[]");
    EXPECT_TRUE(leftovers(dir.path()).empty());
}

TEST(DataFiles, LoadAndSaveKeepEveryRecordAsItWas)
{
    test::TempWorkDir dir;
    DataPaths paths;
    // Holds what a strict or typed reader would drop or alter: an unknown nested member, NaN and
    // -Infinity (not standard JSON), and list entries that are not objects.
    const std::string original =
        "[\n  {\n    \"id\": 1,\n    \"mystery\": {\n      \"deep\": [\n        1,\n        \"x\"\n      ]\n    },\n"
        "    \"purchase_price\": 2500,\n    \"weight\": NaN,\n    \"purity\": -Infinity,\n    \"flag\": true\n"
        "  },\n  42,\n  \"not a record\"\n]";
    write_file(paths.filename, original);
    DataLists lists;
    // Later rounds read what the earlier save wrote, so a form that drifts only on its second pass
    // shows too. In the first round the other two files do not exist yet, and their absence must
    // not be reported.
    for (int cycle = 0; cycle < 3; ++cycle) {
        EXPECT_TRUE(load_all_data(paths, lists).empty());
        ASSERT_TRUE(save_all_data(paths, lists).ok);
        EXPECT_EQ(read_file(paths.filename), original);
    }
    // Three records after three loads, not nine: a load replaces the list and does not add to it.
    ASSERT_EQ(lists.bullion_items.size(), 3u);
    const JsonValue& item = lists.bullion_items[0];
    // A price of 2500 must stay an integer; held as a real it would be saved as 2500.0 and the
    // bytes would change.
    EXPECT_TRUE(item.find("purchase_price")->is_integer());
    // NaN never equals itself, so only isnan can check it.
    EXPECT_TRUE(std::isnan(item.find("weight")->as_real()));
}

TEST(DataFiles, LoadFailuresEmptyOnlyTheirOwnList)
{
    using namespace std::string_literals;
    // The text is a std::string with the s suffix because a plain C string would end at the NUL.
    // "[]\0[1]"s holds six bytes with the NUL third, hence column 3; in the other case ten
    // characters stand before it, hence column 11.
    const struct {
        std::string collection;
        const char* expected_line_start;
    } cases[] = {
        {"this is not json", "Error loading collection: "},
        {"{\"id\": 1}", "Error loading collection: expected a list of records but found an object"},
        {"[{\"id\": 1},", "Error loading collection: "},
        {"", "Error loading collection: "},
        // A NUL ends what a parser reads: what follows it must not be passed over.
        {"[]\0[1]"s, "Error loading collection: Invalid value (line 1, column 3)"},
        {"[{\"id\": 1}\0]"s, "Error loading collection: Invalid value (line 1, column 11)"},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, so that nothing from the case before is found by the load.
        test::TempWorkDir dir;
        DataPaths paths;
        write_file(paths.filename, c.collection);
        write_file(paths.custom_items_file, "[{\"name\": \"Mine\"}]");
        DataLists lists;
        // Filled beforehand to tell three results apart: the list whose file fails is emptied, the
        // one whose file is good is loaded, and the one without a file keeps what it had.
        lists.bullion_items.push_back(JsonValue::integer(1));
        lists.price_history.push_back(JsonValue::integer(7));  // no file: stays

        const auto lines = load_all_data(paths, lists);
        ASSERT_EQ(lines.size(), 1u) << c.collection;
        // rfind with position 0 can match only at the start, so this is a "starts with" check.
        EXPECT_EQ(lines[0].rfind(c.expected_line_start, 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(paths.filename), std::string::npos) << lines[0];
        EXPECT_TRUE(lists.bullion_items.empty());
        EXPECT_EQ(lists.custom_items.size(), 1u);
        EXPECT_EQ(lists.price_history.size(), 1u);
    }
}

// A file of several megabytes is read while its read pages go back to the
// system: every record, escapes and long texts across page edges included,
// comes back, and an error near its end is still placed on its line.
TEST(DataFiles, LargeFileLoadsWholeWhileItsReadPagesGoBack)
{
    test::TempWorkDir dir;
    DataPaths paths;
    std::string original = "[";
    // The notes grow from 0 to 699 characters and start over, so records have uneven lengths and
    // their escapes and texts fall at shifting places against the page edges. The escapes are
    // written just as a save writes them, which lets the saved file be compared byte for byte
    // below.
    for (int i = 0; i < 6000; ++i) {
        original += std::string(i ? "," : "") + "\n  {\n    \"id\": " + std::to_string(i) +
                    ",\n    \"name\": \"Kiwi \\\"" + std::to_string(i) + "\\\" \\u00e9\\n\\u20ac\",\n    \"notes\": \"" +
                    std::string(static_cast<size_t>(i % 700), 'n') + "\",\n    \"weight\": 31.1035\n  }";
    }
    original += "\n]";
    ASSERT_GT(original.size(), 2u << 20);
    write_file(paths.filename, original);
    DataLists lists;
    EXPECT_TRUE(load_all_data(paths, lists).empty());
    ASSERT_EQ(lists.bullion_items.size(), 6000u);
    EXPECT_EQ(lists.bullion_items[5999].find("name")->as_text(), "Kiwi \"5999\" \u00e9\n\u20ac");
    ASSERT_TRUE(save_all_data(paths, lists).ok);
    EXPECT_TRUE(read_file(paths.filename) == original);  // a diff of megabytes would drown the report

    // The quick read itself took it, giving pages back as it went (a
    // careful second read would hide a fault there).
    FileText text(paths.filename, kJsonPadding);
    ASSERT_TRUE(text.ok());
    int told = 0;
    // The parser calls back with the point it has read up to, and the pages before that point are
    // given back during the parse. The text is therefore not read again from this buffer; the
    // comparison below parses the original string instead.
    const auto quick = parse_json_in_place(text.data(), text.size(), [&](const char* read_up_to) {
        ++told;
        text.release_before(read_up_to);
    });
    ASSERT_TRUE(quick.has_value());
    // At least two calls, so pages went back along the way and not just once.
    EXPECT_GE(told, 2);
    EXPECT_TRUE(*quick == parse_json(original).value);

    // A string left open on the file's last lines.
    write_file(paths.filename, original.substr(0, original.size() - 30) + "]");
    const auto lines = load_all_data(paths, lists);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("(line 3599"), std::string::npos) << lines[0];
    EXPECT_TRUE(lists.bullion_items.empty());
}

// The fast read checks every string and key as UTF-8 while it parses: what
// it refuses is refused with its place by the careful read, and text that
// is UTF-8 (escapes included) loads.
TEST(DataFiles, TextThatIsNotUtf8IsRefusedWhereverItStands)
{
    test::TempWorkDir dir;
    // The column is that of the first byte of the bad sequence, counted from 1 on its own line. In
    // [{"name": "ab\xFF"}] the text opens at column 11, a and b take 12 and 13, and the bad byte
    // is at 14. A sequence cut short is placed at its lead byte, not where it breaks off.
    const struct {
        const char* file;
        const char* error;  // none: loads
    } cases[] = {
        {"[{\"name\": \"Caf\xC3\xA9 \xF0\x9F\xAA\x99\", \"n\": \"\\u00e9\\ud83e\\ude99\"}]", nullptr},
        {"[{\"name\": \"ab\xFF\"}]", "Invalid UTF-8 encoding in text (line 1, column 14)"},
        {"[{\"n\xC3\": 1}]", "Invalid UTF-8 encoding in text (line 1, column 5)"},
        {"[{\"name\": \"\xC0\xAF\"}]", "Invalid UTF-8 encoding in text (line 1, column 12)"},         // overlong
        {"[{\"name\": \"\xED\xA0\x80\"}]", "Invalid UTF-8 encoding in text (line 1, column 12)"},     // a surrogate
        {"[{\"name\": \"x\xE2\x82\"}]", "Invalid UTF-8 encoding in text (line 1, column 13)"},        // cut short
        {"[\n{\"id\": 1},\n{\"notes\": \"ok\xF5\x80\"}]", "Invalid UTF-8 encoding in text (line 3, column 14)"},
    };
    for (const auto& c : cases) {
        write_file("a.json", c.file);
        RecordList list;
        const auto error = load_record_file("a.json", list);
        if (!c.error) {
            // The message is built only when the check fails, that is when there is an error, so
            // reading *error here is sound.
            EXPECT_FALSE(error.has_value()) << c.file << ": " << *error;
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0].find("n")->as_text(), "\xC3\xA9\xF0\x9F\xAA\x99");
            continue;
        }
        ASSERT_TRUE(error.has_value()) << c.file;
        EXPECT_EQ(*error, std::string(c.error) + ": 'a.json'") << c.file;
        EXPECT_TRUE(list.empty());
        // Calls the fast parser by itself, because load_record_file would give the same error even
        // if only the careful read noticed the bad bytes. The padding follows the text but is not
        // counted in the length passed.
        std::string text = c.file;
        text.append(kJsonPadding, '\0');
        EXPECT_FALSE(parse_json_in_place(text.data(), std::strlen(c.file)).has_value()) << c.file;
    }
}

// What a first fast read cannot take is read again the careful way.
TEST(DataFiles, ByteOrderMarkAndNumbersBeyondTheDoubleRangeStillLoad)
{
    test::TempWorkDir dir;
    RecordList list;
    // Two obstacles in one file: the three bytes of the mark before the bracket, and 1e999, which
    // is above the largest double (about 1.8e308) and must load as infinity.
    write_file("a.json", "\xEF\xBB\xBF[{\"id\": 1, \"weight\": 1e999}]");
    ASSERT_FALSE(load_record_file("a.json", list).has_value());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(std::isinf(list[0].find("weight")->as_real()));
}

TEST(DataFiles, FailedSaveLeavesEveryFileAsItWas)
{
    test::TempWorkDir dir;
    DataPaths paths;
    // The files on both sides of the one that fails hold known old content, so a replacement made
    // before or after the failure would show.
    write_file(paths.filename, "[]");
    write_file(paths.price_history_file, "old history");
    fs::create_directory(paths.custom_items_file);  // cannot be replaced by a file

    DataLists lists;
    lists.bullion_items.push_back(record({{"id", JsonValue::integer(1)}}));
    lists.price_history.push_back(record({{"gold_price", JsonValue::integer(1950)}}));
    const FileResult result = save_all_data(paths, lists);

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(paths.custom_items_file), std::string::npos) << result.error;
    // One change across the files: none of them is replaced.
    EXPECT_EQ(read_file(paths.filename), "[]");
    EXPECT_EQ(read_file(paths.price_history_file), "old history");
    // Temporaries already written for the other files must be cleared away when the save is given
    // up.
    EXPECT_TRUE(leftovers(dir.path()).empty());
}

TEST(DataFiles, SaveThatFailsHalfWayLeavesTheOldFileWhole)
{
    test::TempWorkDir dir;
    DataPaths paths;
    const std::string old_content(4096, 'x');
    write_file(paths.filename, old_content);

    DataLists lists;
    // 2000 records of more than 40 bytes each come to over 80,000 bytes, far past the limit of
    // 10000, so the write breaks off partway. The old content of 4096 would show at once if it
    // were cut or written over.
    for (int i = 0; i < 2000; ++i)
        lists.bullion_items.push_back(record({{"id", JsonValue::integer(i)}, {"name", JsonValue::text("coin")}}));

    FileResult result;
    test::with_file_size_limit(10000, [&] { result = save_all_data(paths, lists); });

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("Cannot write"), std::string::npos) << result.error;
    EXPECT_EQ(read_file(paths.filename), old_content);
    // An empty list would easily fit within the limit, yet its file must not appear either, since
    // the save failed as a whole.
    EXPECT_FALSE(fs::exists(paths.custom_items_file));
    EXPECT_TRUE(leftovers(dir.path()).empty());
}

TEST(DataFiles, ReplacedFileKeepsItsPermissions)
{
    test::TempWorkDir dir;
    DataPaths paths;
    write_file(paths.filename, "[]");
    // Mode 0640 is neither the 0644 a new file gets under the common umask 022 nor the 0600 that
    // mkstemp gives, so it survives only if the save carries it over to the replacing file.
    fs::permissions(paths.filename, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(save_all_data(paths, DataLists{}).ok);
    EXPECT_EQ(fs::status(paths.filename).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(DataFolders, CreatesMissingFoldersAndLeavesExistingNamesAlone)
{
    test::TempWorkDir dir;
    DataPaths paths;
    // A name already taken, even by a plain file, is no error: the call returns nothing, still
    // makes the other folders and keeps the file's content.
    write_file(paths.backup_dir, "a file where a folder would go");
    EXPECT_FALSE(create_data_folders(paths).has_value());
    EXPECT_TRUE(fs::is_directory(paths.invoices_dir));
    EXPECT_TRUE(fs::is_directory(paths.images_dir));
    EXPECT_TRUE(fs::is_regular_file(paths.backup_dir));
    EXPECT_EQ(read_file(paths.backup_dir), "a file where a folder would go");
}

TEST(DataFiles, FilesThatAreNotRegularFilesAreRefusedAtOnce)
{
    test::TempWorkDir dir;
    DataPaths paths;
    // Opening a FIFO for reading waits until someone opens it for writing, and /dev/zero never
    // comes to an end, so the kind of file has to be checked before any read that could block or
    // run on.
    ASSERT_EQ(::mkfifo(paths.filename.c_str(), 0600), 0);              // once hung the start
    fs::create_symlink("/dev/zero", paths.custom_items_file);           // once grew until out of memory
    fs::create_directory(paths.price_history_file);

    DataLists lists;
    const auto lines = load_all_data(paths, lists);
    // One line for each file, in the order collection, custom items, price history; a refusal does
    // not stop the load of the next.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Error loading collection: Not a regular file: 'bullion_collection.json'");
    EXPECT_EQ(lines[1], "Error loading custom items: Not a regular file: 'custom_items.json'");
    EXPECT_EQ(lines[2], "Error loading price history: Not a regular file: 'price_history.json'");
}

TEST(DataFiles, LinkedDataFileIsSavedThroughItsLink)
{
    test::TempWorkDir dir;
    DataPaths paths;
    fs::create_directory("elsewhere");
    write_file("elsewhere/collection.json", "[]");
    // A relative link target is resolved from the folder that holds the link, not from the working
    // folder.
    fs::create_symlink("elsewhere/collection.json", paths.filename);

    DataLists lists;
    lists.bullion_items.push_back(record({{"id", JsonValue::integer(1)}}));
    ASSERT_TRUE(save_all_data(paths, lists).ok);

    // A rename onto the link's own name would replace the link with a plain file and leave the
    // real one outdated, so the save has to work on the target. Both folders are then checked for
    // temporaries.
    EXPECT_TRUE(fs::is_symlink(paths.filename));
    EXPECT_EQ(read_file("elsewhere/collection.json"), "[\n  {\n    \"id\": 1\n  }\n]");
    EXPECT_TRUE(leftovers("elsewhere").empty());
    EXPECT_TRUE(leftovers(dir.path()).empty());
}

TEST(DataFiles, SavePassesOverFilesKeptUntouchedAndWritesTheRest)
{
    test::TempWorkDir dir;
    DataPaths paths;
    write_file(paths.filename, "only copy of the user's collection");
    DataLists lists;
    // The third argument names paths to leave as they are. Without it the empty list would replace
    // the user's file with "[]".
    ASSERT_TRUE(save_all_data(paths, lists, {paths.filename}).ok);
    EXPECT_EQ(read_file(paths.filename), "only copy of the user's collection");
    EXPECT_EQ(read_file(paths.custom_items_file), "[]");
    EXPECT_EQ(read_file(paths.price_history_file), "[]");
}

TEST(DataFiles, HeldInBackupsNeedsACopyWithTheSameBytes)
{
    test::TempWorkDir dir;
    DataPaths paths;
    ASSERT_FALSE(create_data_folders(paths).has_value());
    write_file(paths.filename, "broken {");
    EXPECT_FALSE(held_in_backups(paths, paths.filename));  // no backups at all
    // "broken [" and "broken {" are both eight bytes long, so a comparison by size alone would
    // wrongly accept this copy. The next one has the right bytes but carries another file's name
    // after the time stamp.
    write_file(fs::path(paths.backup_dir) / "20240101_000000_bullion_collection.json", "broken [");
    write_file(fs::path(paths.backup_dir) / "20240101_000000_custom_items.json", "broken {");
    EXPECT_FALSE(held_in_backups(paths, paths.filename));  // same size, other bytes; other file's copy
    // One matching copy is enough, even though another backup of the same file differs.
    write_file(fs::path(paths.backup_dir) / "20240102_000000_bullion_collection.json", "broken {");
    EXPECT_TRUE(held_in_backups(paths, paths.filename));
    EXPECT_FALSE(held_in_backups(paths, paths.price_history_file));  // cannot be read: no copy of it
}

TEST(DataFiles, OnlyOurLeftoverTemporariesAreRemoved)
{
    test::TempWorkDir dir;
    // A name is removed only if it has a leading dot, the ".part-" marker and exactly six letters
    // or digits at the end. Each kept case breaks one of these rules or, like the data file and
    // the lock file, has no marker at all.
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {".bullion_collection.json.part-a1B2c3", true},
        {".20240101_000000_custom_items.json.part-ZZZZZZ", true},
        {".bullion_collection.json.part-abc", false},     // not six characters
        {"bullion_collection.json.part-a1B2c3", false},   // no leading dot
        {".bullion_collection.json.part-a1B2c!", false},  // not a letter or digit
        {"bullion_collection.json", false},
        {".velmora.lock", false},
    };
    for (const auto& c : cases)
        write_file(c.name, "x");
    // This name fits the pattern in full, so only its being a folder keeps it.
    fs::create_directory(".folder.part-abcdef");  // not a regular file: left alone
    remove_leftover_temporaries(".");
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::exists(".folder.part-abcdef"));
}

}  // namespace
}  // namespace velmora
