// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "files/attachments.h"
#include "files/data_files.h"
#include "files/file_io.h"
#include "records/item_record.h"
#include "json/json_writer.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

// Checks how attachments are named, copied and deleted, then how typed item fields become records.
// The tests that touch the disk first make a temporary work folder and the data folders in it,
// then compare file contents, times and permissions as well as the returned results. The record
// tests need no files: they parse the number texts first and pass the result on to build or edit a
// record, whose key order and written JSON are compared.
TEST(Attachments, ExtensionAndDisplayName)
{
    // The extension runs from the last dot of the file name with its case kept. Leading dots start
    // no extension, a dot in a folder's name does not count, and a trailing dot is an extension by
    // itself.
    const std::pair<const char*, const char*> extensions[] = {
        {"/home/me/scan.PDF", ".PDF"}, {"photo.jpeg", ".jpeg"}, {"archive.tar.gz", ".gz"},
        {"README", ""},                {".hidden", ""},         {"..twice", ""},
        {"dir.d/noext", ""},           {"trailing.", "."},
    };
    for (const auto& [path, extension] : extensions)
        EXPECT_EQ(attachment_extension(path), extension) << path;

    EXPECT_EQ(short_display_name("/tmp/a/invoice.pdf"), "invoice.pdf");
    EXPECT_EQ(short_display_name("/x/exactly_twenty_ch.x"), "exactly_twenty_ch.x");
    // Cut to 20 characters: the first 17 of the name and three dots. The extension is lost with
    // the rest.
    EXPECT_EQ(short_display_name("/x/a_much_longer_file_name.pdf"), "a_much_longer_fil...");
    // Each é takes two bytes in UTF-8. The name has 22 characters and keeps 17 of them, 34 bytes,
    // so the cut must count characters and never split one.
    EXPECT_EQ(short_display_name("/x/\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                                 "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.pdf"),
              "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
              "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9...");
}

TEST(Attachments, CopyIsNamedByIdAndStampAndKeepsTimes)
{
    test::TempWorkDir dir;
    ASSERT_FALSE(create_data_folders(DataPaths{}).has_value());
    write_file("scan.PDF", "%PDF");
    // Two days back, so that the equal times checked below can only come from the source and not
    // from the moment of copying.
    fs::last_write_time("scan.PDF", fs::file_time_type::clock::now() - std::chrono::hours(48));
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
    parts.tm_year = 124;
    parts.tm_mon = 0;
    parts.tm_mday = 15;
    parts.tm_hour = 10;
    parts.tm_min = 30;
    // Lets mktime work out daylight saving itself, so the stamp reads 10:30:00 in whatever time
    // zone the test runs.
    parts.tm_isdst = -1;

    const AttachmentCopy copy = copy_attachment("scan.PDF", "invoices", "invoice", "5", std::mktime(&parts));
    ASSERT_TRUE(copy.ok) << copy.error;
    EXPECT_EQ(copy.relative_path, "invoices/invoice_5_20240115_103000.PDF");
    EXPECT_EQ(read_file(copy.relative_path), "%PDF");
    EXPECT_EQ(fs::last_write_time(copy.relative_path), fs::last_write_time("scan.PDF"));

    // Two more in the same second never replace the first: each keeps its own name and bytes.
    write_file("other.PDF", "%PDF other");
    const AttachmentCopy second = copy_attachment("other.PDF", "invoices", "invoice", "5", std::mktime(&parts));
    const AttachmentCopy third = copy_attachment("other.PDF", "invoices", "invoice", "5", std::mktime(&parts));
    ASSERT_TRUE(second.ok && third.ok);
    // The number starts at 2 and goes before the extension, so the file type stays recognisable.
    EXPECT_EQ(second.relative_path, "invoices/invoice_5_20240115_103000-2.PDF");
    EXPECT_EQ(third.relative_path, "invoices/invoice_5_20240115_103000-3.PDF");
    EXPECT_EQ(read_file(copy.relative_path), "%PDF");
    EXPECT_EQ(read_file(second.relative_path), "%PDF other");

    // A missing source must name the file in its error and leave nothing behind in the target
    // folder.
    const AttachmentCopy missing = copy_attachment("gone.png", "item_images", "image", "5", std::time(nullptr));
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("gone.png"), std::string::npos);
    EXPECT_TRUE(fs::is_empty("item_images"));
}

TEST(Attachments, BigFileIsCopiedInPiecesPrivatelyOrNotAtAll)
{
    test::TempWorkDir dir;
    ASSERT_FALSE(create_data_folders(DataPaths{}).has_value());
    // 256 MiB: a copy held in memory, let alone twice, would show in the peak.
    constexpr std::uint64_t kSize = 256ull << 20;
    {
        std::ofstream big("big.bin", std::ios::binary);
        // Seeking to 5 bytes before the end and writing 5 gives exactly kSize bytes without
        // writing the zeros between.
        big.seekp(static_cast<std::streamoff>(kSize - 5));
        big << "tail!";
    }
    // Others may read the source, so the owner-only permissions checked below cannot simply have
    // been copied from it.
    fs::permissions("big.bin", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    // VmHWM is the highest resident memory the process has reached, so the growth across the call
    // shows even memory already given back.
    const long peak_before = test::process_memory_kib("VmHWM");
    std::uint64_t last_told = 0;
    const AttachmentCopy copy = copy_attachment("big.bin", "invoices", "invoice", "1", std::time(nullptr),
                                                [&](std::uint64_t copied, std::uint64_t total) {
                                                    EXPECT_EQ(total, kSize);
                                                    // Progress must rise with every call, and the first
                                                    // call must already report more than 0 bytes.
                                                    EXPECT_GT(copied, last_told);
                                                    last_told = copied;
                                                    return true;
                                                });
    ASSERT_TRUE(copy.ok) << copy.error;
    EXPECT_EQ(last_told, kSize);
    // 64 MiB in KiB, a quarter of the file. Measured before same_bytes() reads both files, so that
    // its memory does not count.
    EXPECT_LT(test::process_memory_kib("VmHWM") - peak_before, 64 * 1024);
    EXPECT_TRUE(same_bytes("big.bin", copy.relative_path));
    EXPECT_EQ(fs::status(copy.relative_path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Cancelled half-way: neither the copy nor its temporary file is left.
    const AttachmentCopy cancelled = copy_attachment("big.bin", "item_images", "image", "1", std::time(nullptr),
                                                     [](std::uint64_t copied, std::uint64_t total) {
                                                         // Returning false stops the copy: here at the first
                                                         // report of 128 MiB or more.
                                                         return copied < total / 2;
                                                     });
    EXPECT_FALSE(cancelled.ok);
    // A cancelled copy is not ok either; this flag tells it from a failure.
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(fs::is_empty("item_images"));
}

TEST(Attachments, OnlyFilesInsideTheirFolderAreDeleted)
{
    test::TempWorkDir dir;
    ASSERT_FALSE(create_data_folders(DataPaths{}).has_value());
    write_file("item_images/image_1_x.png", "img");
    write_file("precious.txt", "keep me");
    fs::create_directory("outside");
    write_file("outside/secret.png", "keep me too");
    // The target is absolute because a relative one would be looked up from the link's own folder.
    fs::create_symlink(fs::absolute("outside/secret.png"), "item_images/link.png");

    // The path with ".." starts with the folder's name and the link lies in it, yet both lead
    // outside. The folder itself does not count as inside it.
    const std::pair<const char*, bool> cases[] = {
        {"item_images/image_1_x.png", true},
        {"item_images/../precious.txt", false},
        {"precious.txt", false},
        {"item_images", false},
        {"item_images/link.png", false},
        {"/etc/passwd", false},
    };
    for (const auto& [path, inside] : cases)
        EXPECT_EQ(is_inside_folder(path, "item_images"), inside) << path;

    // A refused path returns no error, so only the file's contents show that it was left alone.
    EXPECT_FALSE(delete_attachment("item_images/../precious.txt", "item_images").has_value());
    EXPECT_EQ(read_file("precious.txt"), "keep me");
    EXPECT_FALSE(delete_attachment("item_images/link.png", "item_images").has_value());
    EXPECT_EQ(read_file("outside/secret.png"), "keep me too");
    EXPECT_FALSE(delete_attachment("item_images/image_1_x.png", "item_images").has_value());
    EXPECT_FALSE(fs::exists("item_images/image_1_x.png"));
    // Deleting a file that is already gone is no error.
    EXPECT_FALSE(delete_attachment("item_images/already_gone.png", "item_images").has_value());
}

TEST(ItemRecord, NewRecordKeysOrderAndKinds)
{
    const ItemNumbers numbers = parse_item_numbers({"1001", "31", "0.9999", "2500"});
    ASSERT_TRUE(numbers.ok) << numbers.error;
    const JsonValue record = new_item_record(5, {"Gold Kiwi", "Gold", "NZD", "2024-01-15 ", "  note\n\n"}, numbers, 0);
    std::vector<std::string> keys;
    for (const auto& m : record.members())
        keys.push_back(m.key.str());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "metal_type", "quantity", "weight", "purity",
                                              "purchase_price", "purchase_currency", "purchase_date", "notes",
                                              "date_added"}));
    // Quantity is written as a whole number, while weight and price keep a decimal part: "31"
    // becomes 31.0. Notes lose the space around them, but the date keeps its trailing space.
    const std::string written = write_json(record, "\n");
    EXPECT_NE(written.find("\"quantity\": 1001,"), std::string::npos) << written;
    EXPECT_NE(written.find("\"weight\": 31.0,"), std::string::npos) << written;
    EXPECT_NE(written.find("\"purchase_price\": 2500.0,"), std::string::npos) << written;
    EXPECT_NE(written.find("\"purchase_date\": \"2024-01-15 \","), std::string::npos) << written;
    EXPECT_NE(written.find("\"notes\": \"note\","), std::string::npos) << written;
}

TEST(ItemRecord, NumbersFailInFieldOrder)
{
    // Fields are read as quantity, weight, purity, price, and the first bad one gives the error:
    // the first case has four bad texts but names only '2.5'. An empty price is an error, not
    // zero.
    const struct {
        ItemNumberTexts texts;
        const char* error;
    } cases[] = {
        {{"2.5", "x", "y", "z"}, "could not convert '2.5' to a whole number"},
        {{"1", "heavy", "y", ""}, "could not convert 'heavy' to a number"},
        {{"1", "31.1", "pure", ""}, "could not convert 'pure' to a number"},
        {{"1", "31.1", "0.999", ""}, "could not convert '' to a number"},
    };
    for (const auto& c : cases) {
        const ItemNumbers numbers = parse_item_numbers(c.texts);
        EXPECT_FALSE(numbers.ok);
        EXPECT_EQ(numbers.error, c.error);
    }
}

TEST(ItemRecord, EditsKeepKeyPlacesAndAddMissingKeysAtTheEnd)
{
    JsonValue record = JsonValue::object();
    record.set("id", JsonValue::integer(3));
    record.set("extra", JsonValue::text("kept"));
    record.set("name", JsonValue::text("Old"));
    record.set("metal_type", JsonValue::text("Platinum-ish"));
    // "nan" is accepted as a price and written below as a bare NaN, which standard JSON does not
    // have.
    const ItemNumbers numbers = parse_item_numbers({"2", "1", "1", "nan"});
    apply_item_edits(record, {"", "Platinum-ish", "USD", "2024-01-01", " n "}, numbers);
    std::vector<std::string> keys;
    for (const auto& m : record.members())
        keys.push_back(m.key.str());
    // Keys already there keep their places, even the unknown "extra", and the missing ones follow
    // in the order of a new record. An edit adds no "date_added".
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "extra", "name", "metal_type", "quantity", "weight", "purity",
                                              "purchase_price", "purchase_currency", "purchase_date", "notes"}));
    // An empty name replaces "Old"; it does not mean the name is left unchanged.
    EXPECT_EQ(record.find("name")->as_text(), "");
    EXPECT_EQ(record.find("metal_type")->as_text(), "Platinum-ish");
    EXPECT_NE(write_json(record, "\n").find("\"purchase_price\": NaN,"), std::string::npos);
}

}  // namespace
}  // namespace velmora
