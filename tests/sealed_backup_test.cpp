// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "collection/collection.h"
#include "records/collection_ops.h"
#include "files/data_files.h"
#include "support/temp_work_dir.h"
#include "vault/backup_reminder.h"
#include "vault/byte_order.h"
#include "vault/sealed_backup.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

// Cheap to derive, for the cases about the stream rather than the key.
constexpr KdfParams kQuickKdf{1, 1 << 20};
constexpr const char* kPassphrase = "correct horse battery staple";

// The generator is seeded by the caller, so the same n and seed give the same bytes on each run
// and a failing case can be repeated.
std::string random_bytes(size_t n, unsigned seed)
{
    std::mt19937 engine(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(engine() & 0xff);
    return bytes;
}

// An attached holding names three separate files: the invoice, the image, and an obverse picture
// one level deeper, inside the images array. The file count in HoldsEveryFileTheDataNames rests on
// that three. Without attached, none of these fields is set.
JsonValue holding(int id, bool attached)
{
    JsonValue item = JsonValue::object();
    item.set("id", JsonValue::integer(id));
    item.set("name", JsonValue::text("Coin " + std::to_string(id)));
    item.set("metal", JsonValue::text("Gold"));
    item.set("weight", JsonValue::real(31.1035));
    // The quantity runs from 1 to 5 and is never zero: id 100 gives 1, id 104 gives 5.
    item.set("quantity", JsonValue::integer(1 + id % 5));
    if (attached) {
        item.set("invoice", JsonValue::text("invoices/invoice_" + std::to_string(id) + ".pdf"));
        item.set("image", JsonValue::text("item_images/image_" + std::to_string(id) + ".jpg"));
        JsonValue obverse = JsonValue::object();
        obverse.set("role", JsonValue::text("obverse"));
        obverse.set("path", JsonValue::text("item_images/obverse_" + std::to_string(id) + ".jpg"));
        // A picture's path sits in an object inside this array, apart from the flat image field,
        // so code that collects or renames attachments has to handle both shapes.
        JsonValue pictures = JsonValue::array();
        pictures.items().push_back(std::move(obverse));
        item.set("images", std::move(pictures));
    }
    return item;
}

// A data folder of 2,000 holdings, 50 sales, settings, the daily archive
// and the attachments its records name (some larger than a chunk).
class SealedBackupTest : public ::testing::Test {
protected:
    // The order matters. The folders come first, then the lists are filled and saved, then the
    // attachments those lists name are written, and the member list is drawn up last, when the
    // files it covers are on disk.
    void SetUp() override
    {
        // The returned optional holds an error, so having no value means success. restore_unsealed
        // is checked the same way further down.
        ASSERT_FALSE(create_data_folders(paths).has_value());
        for (int id = 1; id <= 2000; ++id)
            lists.bullion_items.push_back(holding(id, id % 100 == 0));
        // Sales 0, 10, 20, 30 and 40 carry attachments, with ids 5000 to 5040. Those ids lie above
        // the 2,000 held ones, so their files are named by the sales list alone.
        for (int sale = 0; sale < 50; ++sale) {
            JsonValue record = JsonValue::object();
            // The remainder keeps the day between 1 and 9, so the fixed zero before it always
            // makes a two-digit day: sale 8 gives 09 and sale 9 starts again at 01.
            record.set("sold_on", JsonValue::text("2026-11-0" + std::to_string(1 + sale % 9)));
            record.set("item", holding(5000 + sale, sale % 10 == 0));
            lists.sales.push_back(std::move(record));
        }
        JsonValue custom = JsonValue::object();
        // The coin sign lies outside the basic plane and takes four bytes in UTF-8, so the custom
        // items file carries more than plain ASCII through the round trip.
        custom.set("name", JsonValue::text("My bar \U0001FA99"));
        lists.custom_items.push_back(custom);
        ASSERT_TRUE(save_all_data(paths, lists).ok);
        // RestoringPutsTheWholeMomentBack compares the restored settings with this exact text, so
        // a change here has to be made there too.
        write_file(paths.settings_file, "{\n  \"readable_amounts\": true\n}");
        write_file(paths.daily_prices_file, "{\"days\": {}}");
        // A set is walked in sorted order, so each path gets the same seed, and with it the same
        // size and content, on each run.
        std::set<std::string> named = attachments_named(lists);
        unsigned seed = 1;
        for (const std::string& path : named) {
            // Every third seed makes a file of 150 KiB, which must span several 64 KiB chunks; the
            // others are 3,000 bytes. With 75 names that is 25 large files, enough to give the
            // damage test its whole chunks.
            write_file(path, random_bytes(seed % 3 == 0 ? 150 * 1024 : 3000, seed));
            ++seed;
        }
        members = data_folder_members(paths, lists);
    }

    // Seals whatever members holds at the time of the call, reading the files as they are then.
    // Tests that edit members or the files first get a different backup. The cheap key cost
    // applies unless a test passes its own.
    SealOutcome seal(const std::string& target, const KdfParams& kdf = kQuickKdf)
    {
        return write_sealed_backup(target, members, kPassphrase, kdf);
    }

    SealOutcome unseal(const std::string& source, const std::string& folder, std::string_view passphrase = kPassphrase)
    {
        // A folder that already exists is accepted, but its parent must exist, since one level is
        // created. Removing the folder afterwards is left to the caller.
        fs::create_directory(folder);
        return unseal_backup(source, passphrase, folder, paths);
    }

    // Compares with the live files at each member's path, not with a saved copy, so it means
    // something only while those files are unchanged since the sealing.
    void expect_same_files(const std::string& folder)
    {
        for (const SealedMember& member : members)
            EXPECT_EQ(read_file(folder + "/" + member.name), read_file(member.path)) << member.name;
    }

    // Declared first, so it is constructed before the other fields and destroyed after them. The
    // tests use relative paths throughout and count on starting in this directory.
    test::TempWorkDir dir;
    DataPaths paths;
    DataLists lists;
    std::vector<SealedMember> members;
};

TEST_F(SealedBackupTest, HoldsEveryFileTheDataNames)
{
    std::set<std::string> names;
    for (const SealedMember& member : members)
        names.insert(member.name);
    // The set drops duplicates, so equal sizes prove that no name is listed twice.
    EXPECT_EQ(names.size(), members.size());
    for (const std::string& file : {paths.filename, paths.custom_items_file, paths.sales_file, paths.locations_file,
                                    paths.settings_file, paths.daily_prices_file})
        EXPECT_TRUE(names.contains(file)) << file;
    EXPECT_TRUE(names.contains("invoices/invoice_100.pdf"));
    EXPECT_TRUE(names.contains("item_images/image_5040.jpg"));  // named by a sale only
    EXPECT_TRUE(names.contains("item_images/obverse_100.jpg"));
    EXPECT_TRUE(names.contains("item_images/obverse_5040.jpg"));
    // Seven data files, the six checked above and the price history, plus three attachments for
    // each of 20 holdings and 5 sales: 7 + 75 = 82.
    EXPECT_EQ(names.size(), 7 + 3 * (20 + 5));  // with the price history
    // Lengths are compared, not text, so the check does not depend on which digits the moment is
    // written with.
    EXPECT_EQ(sealed_backup_name(1766000000).size(), std::string("velmora-backup-20251217_193320.vmbk").size());
}

// python3 with PyNaCl reads the file from its header alone: the format is
// what the header says, with the real key parameters.
TEST_F(SealedBackupTest, RoundTripsByteForByteAndAnIndependentReaderAgrees)
{
    // The Python script below opens this name and writes to the folder theirs; both are spelled
    // out there and must stay in step with the test.
    const std::string sealed = "out.vmbk";
    // The default cost is used here instead of the quick one, because the script asserts the
    // header's real values, 3 passes and 256 MiB.
    const SealOutcome written = seal(sealed, KdfParams{});
    ASSERT_TRUE(written.ok) << written.error;
    // The mask drops special bits such as set-user-id, leaving the nine access bits, which must be
    // read and write for the owner and nothing for anyone else.
    EXPECT_EQ(fs::status(sealed).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    const SealOutcome read = unseal(sealed, "ours");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.names.size(), members.size());
    expect_same_files("ours");

    // The header is 72 bytes: 8 of magic, 24 of numbers, 16 of salt and 24 of stream header. It is
    // also passed as additional data with each piece, so changing any byte of it makes the pieces
    // fail to open. A piece is a chunk plus 17 bytes of stream overhead. Inside, a member is M, a
    // four-byte name length, the name, 20 bytes of fields and the content: for settings.json, 13
    // letters long, the content starts 38 bytes in. E and the member count close it.
    const std::string script = R"PY(
import os, struct, sys
from nacl import bindings as b
data = open("out.vmbk", "rb").read()
header = data[:72]
assert header[:8] == b"VELMORA\0"
version, alg, chunk, ops, mem = struct.unpack("<HHIQQ", header[8:32])
assert (version, alg, ops, mem) == (1, 2, 3, 256 << 20), (version, alg, ops, mem)
salt, stream_header = header[32:48], header[48:72]
key = b.crypto_pwhash_alg(32, sys.stdin.read().encode(), salt, ops, mem, b.crypto_pwhash_ALG_ARGON2ID13)
state = b.crypto_secretstream_xchacha20poly1305_state()
b.crypto_secretstream_xchacha20poly1305_init_pull(state, stream_header, key)
plain, at, tag = bytearray(), 72, 0
while at < len(data):
    assert tag != b.crypto_secretstream_xchacha20poly1305_TAG_FINAL
    piece = data[at:at + chunk + 17]
    at += len(piece)
    message, tag = b.crypto_secretstream_xchacha20poly1305_pull(state, piece, header)
    plain += message
assert tag == b.crypto_secretstream_xchacha20poly1305_TAG_FINAL
at, count = 0, 0
while plain[at:at + 1] == b"M":
    (length,) = struct.unpack("<I", plain[at + 1:at + 5])
    name = plain[at + 5:at + 5 + length].decode()
    size, _, _ = struct.unpack("<QqI", plain[at + 5 + length:at + 25 + length])
    at += 25 + length
    path = os.path.join("theirs", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "wb").write(plain[at:at + size])
    at += size
    count += 1
assert plain[at:at + 1] == b"E" and struct.unpack("<I", plain[at + 1:at + 5])[0] == count
assert at + 5 == len(plain)
print(count)
)PY";
    // The passphrase reaches the script on standard input. A failed assertion in the script ends
    // it before the count is printed, so this comparison catches it.
    EXPECT_EQ(test::run_python(script, kPassphrase), std::to_string(members.size()) + "\n");
    expect_same_files("theirs");
}

TEST_F(SealedBackupTest, RefusesEveryDamageAndWrongPassphrase)
{
    const std::string sealed = "good.vmbk";
    ASSERT_TRUE(seal(sealed).ok);
    const std::string good = read_file(sealed);
    // The size of one full sealed piece: 65,536 bytes of content and 17 added by the stream,
    // 65,553 in all.
    const size_t chunk = 64 * 1024 + 17;
    // More than three pieces must follow the header, so that the swap and the middle flip below
    // both hit full pieces and not the closing one.
    ASSERT_GT(good.size(), SealHeader::kSize + 3 * chunk);
    // Returns a changed copy with the lowest bit of one byte inverted; good itself stays intact
    // for the cases that follow.
    auto flipped = [&good](size_t at) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        return bytes;
    };
    // Both copies read from good, so the second is not spoiled by the first. Each piece is still
    // whole in itself and only its position is wrong, which the stream detects because its state
    // advances from piece to piece.
    std::string swapped = good;
    std::copy_n(good.begin() + SealHeader::kSize, chunk, swapped.begin() + SealHeader::kSize + chunk);
    std::copy_n(good.begin() + SealHeader::kSize + chunk, chunk, swapped.begin() + SealHeader::kSize);
    // Integer division keeps the full pieces and drops the shorter last one. A body of 200,000
    // bytes holds 3 full pieces, so 196,659 bytes stay after the header. What remains opens piece
    // by piece but lacks the final tag. The cut relies on the last piece not being full.
    std::string last_gone = good.substr(0, SealHeader::kSize + ((good.size() - SealHeader::kSize) / chunk) * chunk);

    // The offsets follow the header's layout: 2 lies in the magic, 16 is the low byte of the
    // passes, 40 is in the salt and 60 in the stream header. A file whose magic does not match is
    // not a backup; once it matches, a wrong passphrase and any damage give the same fault. The
    // 40-byte cut keeps the magic and so counts as damage, while the empty file has none.
    const struct Case {
        const char* what;
        std::string bytes;
        std::string passphrase;
        SealFault fault;
    } cases[] = {
        {"wrong passphrase", good, "correct horse battery stapler", SealFault::WrongOrDamaged},
        {"magic", flipped(2), kPassphrase, SealFault::NotABackup},
        {"key passes", flipped(16), kPassphrase, SealFault::WrongOrDamaged},
        {"salt", flipped(40), kPassphrase, SealFault::WrongOrDamaged},
        {"stream header", flipped(60), kPassphrase, SealFault::WrongOrDamaged},
        {"a middle chunk", flipped(SealHeader::kSize + chunk + 500), kPassphrase, SealFault::WrongOrDamaged},
        {"the last chunk", flipped(good.size() - 3), kPassphrase, SealFault::WrongOrDamaged},
        {"cut inside a chunk", good.substr(0, good.size() - 100), kPassphrase, SealFault::WrongOrDamaged},
        {"cut at a chunk's end", last_gone, kPassphrase, SealFault::WrongOrDamaged},
        {"cut in the header", good.substr(0, 40), kPassphrase, SealFault::WrongOrDamaged},
        {"chunks swapped", swapped, kPassphrase, SealFault::WrongOrDamaged},
        {"a byte appended", good + "x", kPassphrase, SealFault::WrongOrDamaged},
        {"empty", "", kPassphrase, SealFault::NotABackup},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = "case.vmbk";
        write_file(file, c.bytes);
        // A new folder name for each case keeps anything left by one case out of the next.
        const std::string folder = "unsealed" + std::to_string(n++);
        const SealOutcome read = unseal(file, folder, c.passphrase);
        EXPECT_FALSE(read.ok) << c.what;
        EXPECT_EQ(read.fault, c.fault) << c.what << ": " << read.error;
        // Only a stream checked to its end counts: a caller throws the folder away.
        remove_tree(folder);
    }
}

TEST_F(SealedBackupTest, MemberNamesStayInsideTheDataFolder)
{
    // Accepted are the data folder's own file names, spelled exactly, and a plain file name
    // directly inside invoices or item_images. A deeper folder, an empty last part, an unknown
    // name or a leading ./ is refused, even where the path would lead to a real data file.
    const struct {
        const char* name;
        bool accepted;
    } names[] = {
        {"bullion_collection.json", true}, {"settings.json", true},       {"invoices/a.pdf", true},
        {"item_images/b c.jpg", true},     {"../../etc/x", false},        {"/etc/passwd", false},
        {"invoices/../x", false},          {"invoices/sub/a.pdf", false}, {"invoices/", false},
        {"invoices/..", false},            {"other/a.pdf", false},        {"notes.txt", false},
        {"", false},                       {"./settings.json", false},    {"bullion_collection.json/x", false},
    };
    for (const auto& c : names)
        EXPECT_EQ(member_name_acceptable(c.name, paths), c.accepted) << c.name;

    // A backup someone else wrote, naming a path outside: refused before a byte is written there.
    write_file("payload", "owned");
    // The first list puts a good member ahead of the escaping one, so the refusal has to come in
    // the middle of the stream. The second repeats an acceptable name, which is refused as well.
    for (const std::vector<SealedMember>& crafted :
         {std::vector<SealedMember>{{"settings.json", "payload"}, {"../../escaped", "payload"}},
          std::vector<SealedMember>{{"invoices/a.pdf", "payload"}, {"invoices/a.pdf", "payload"}}}) {
        // The writer takes these names without complaint, so the check under test is the one made
        // on unsealing.
        ASSERT_TRUE(write_sealed_backup("crafted.vmbk", crafted, kPassphrase, kQuickKdf).ok);
        // Two levels deep, so that ../../escaped would land in the working directory, exactly
        // where the check below looks for it.
        fs::create_directories("deep/down");
        const SealOutcome read = unseal_backup("crafted.vmbk", kPassphrase, "deep/down", paths);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.fault, SealFault::WrongOrDamaged) << read.error;
        EXPECT_FALSE(fs::exists("escaped"));
        remove_tree("deep");
    }
}

TEST_F(SealedBackupTest, CancelAndFailureLeaveNoFile)
{
    // The callback returns true to go on and false to cancel: calls 1 and 2 let the sealing
    // continue and the third stops it.
    int calls = 0;
    const SealOutcome cancelled =
        write_sealed_backup("cancelled.vmbk", members, kPassphrase, kQuickKdf, [&calls](std::uint64_t, std::uint64_t) {
            return ++calls < 3;
        });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.ok);
    // This member's file does not exist. It stands last, behind members that can be read, and the
    // error must name it.
    members.push_back({"invoices/gone.pdf", "invoices/gone.pdf"});
    const SealOutcome failed = seal("failed.vmbk");
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("gone.pdf"), std::string::npos) << failed.error;
    // Looks for the letters anywhere in the extension, so a leftover with a longer ending such as
    // .vmbk1 is caught too. The iterator does not enter subfolders.
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_EQ(entry.path().extension().string().find("vmbk"), std::string::npos) << entry.path();
    EXPECT_FALSE(fs::exists("cancelled.vmbk"));
    EXPECT_FALSE(fs::exists("failed.vmbk"));
}

// A header asking more of the key derivation than Velmora ever asks is
// refused before anything is derived; within the ceiling it is read.
TEST_F(SealedBackupTest, AKeyCostAboveTheCeilingIsRefusedBeforeDeriving)
{
    ASSERT_TRUE(seal("good.vmbk").ok);
    const std::string good = read_file("good.vmbk");
    // Overwrites bytes 16 to 31 of the header, eight for the passes and eight for the memory, both
    // little-endian. The replacement has the same length, so everything behind it keeps its place.
    const auto with_cost = [&good](std::uint64_t passes, std::uint64_t memory) {
        std::string bytes = good;
        std::string fields;
        put_le(fields, passes, 8);
        put_le(fields, memory, 8);
        bytes.replace(16, 16, fields);
        return bytes;
    };
    // Each limit counts on its own and includes its end value: 13 passes are refused even at 1
    // MiB, 1.5 GiB even at 3 passes, while 12 passes with 1 GiB are read.
    const struct {
        std::uint64_t passes;
        std::uint64_t memory;
        const char* refusal;  // empty: within the ceiling
    } cases[] = {
        {64, std::uint64_t{4} << 30,
         "This backup asks more of the key derivation than Velmora allows (64 passes, 4 GiB); it was not made by Velmora."},
        {13, std::uint64_t{1} << 20,
         "This backup asks more of the key derivation than Velmora allows (13 passes, 1 MiB); it was not made by Velmora."},
        {3, (std::uint64_t{1} << 30) + (std::uint64_t{512} << 20),
         "This backup asks more of the key derivation than Velmora allows (3 passes, 1.5 GiB); it was not made by Velmora."},
        {12, std::uint64_t{1} << 30, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.passes) + " passes, " + std::to_string(c.memory) + " bytes");
        SealFault fault = SealFault::None;
        std::string error;
        const std::string bytes = with_cost(c.passes, c.memory);
        const auto header = parse_seal_header(bytes, fault, error);
        // The accepted case stops at the parsed header. Unsealing would run a costly derivation
        // and then fail, since the cost is an input to the key and the file was sealed with
        // another.
        if (*c.refusal == '\0') {
            EXPECT_TRUE(header);
            continue;
        }
        EXPECT_EQ(fault, SealFault::TooCostly);
        EXPECT_EQ(error, c.refusal);
        write_file("crafted.vmbk", bytes);
        const auto started = std::chrono::steady_clock::now();
        const SealOutcome refused = unseal("crafted.vmbk", "crafted");
        // A derivation with 64 passes over 4 GiB could not finish in this time. For the 13 passes
        // over 1 MiB the bound proves little, and the fault checked next is what counts.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        EXPECT_EQ(refused.fault, SealFault::TooCostly);
        EXPECT_EQ(refused.error, c.refusal);
        EXPECT_TRUE(fs::is_empty("crafted"));
        // Cleared so that the next case starts with an empty folder and its emptiness check is not
        // misled by this one.
        fs::remove_all("crafted");
    }
}

// Cancel while the key is derived: the restore ends at once and writes
// nothing; the derivation finishes unheeded.
TEST_F(SealedBackupTest, ACancelDuringTheKeyDerivationEndsAtOnce)
{
    ASSERT_TRUE(seal("costly.vmbk", KdfParams{}).ok);
    auto started = std::chrono::steady_clock::now();
    // Times a complete restore on this machine, key and stream together, as the yardstick for the
    // cancelled one.
    ASSERT_TRUE(unseal("costly.vmbk", "whole").ok);
    const auto derivation = std::chrono::steady_clock::now() - started;

    fs::create_directory("cancelled");
    started = std::chrono::steady_clock::now();
    // The callback refuses from its first call on, and calls already come while the key is being
    // derived, so the restore must give up before any content is opened.
    const SealOutcome cancelled =
        unseal_backup("costly.vmbk", kPassphrase, "cancelled", paths, [](std::uint64_t, std::uint64_t) { return false; });
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(fs::is_empty("cancelled"));
    // The bound is a share of the time just measured, not a fixed number, so it holds on slow and
    // fast machines alike.
    EXPECT_LT(waited, derivation / 2) << "the derivation alone takes "
                                      << std::chrono::duration_cast<std::chrono::milliseconds>(derivation).count()
                                      << " ms";
}

// The moment comes back whole: the data files as one change, the
// attachments before them, a list the moment lacked emptied, and a
// different file under a restored attachment's name kept in the backups.
TEST_F(SealedBackupTest, RestoringPutsTheWholeMomentBack)
{
    ASSERT_TRUE(seal("moment.vmbk").ok);
    // These three are read before the files are disturbed below; they are what the restored state
    // is compared with.
    const std::string collection_then = read_file(paths.filename);
    const std::string picture_then = read_file("item_images/image_100.jpg");
    const std::string obverse_then = read_file("item_images/obverse_100.jpg");

    // Each kind of change since the backup is made once: a data file emptied, an attachment
    // deleted, two attachments replaced by different content, and the settings reset.
    write_file(paths.filename, "[]");
    fs::remove("invoices/invoice_200.pdf");
    write_file("item_images/image_100.jpg", "a newer picture");
    write_file("item_images/obverse_100.jpg", "a newer obverse");
    write_file(paths.settings_file, "{}");

    fs::create_directory(".unsealed");
    const SealOutcome read = unseal_backup("moment.vmbk", kPassphrase, ".unsealed", paths);
    ASSERT_TRUE(read.ok) << read.error;
    Collection collection(paths);
    collection.load();
    // The names found in the backup are passed along with the folder. They tell which data files
    // the moment had, so that a list missing from them can be emptied, as the second half of this
    // test checks.
    ASSERT_FALSE(collection.restore_unsealed(".unsealed", read.names, 1766000000).has_value());
    remove_tree(".unsealed");

    // The picture of then comes back beside the newer one, which stays where it was;
    // the restored holding names it, and its file is otherwise byte for byte the backup's.
    collection.load();
    // Ids start at 1, so index 99 is holding 100, one of those with attachments.
    const std::string picture_now = std::string(collection.lists.bullion_items[99].find("image")->as_text());
    EXPECT_TRUE(picture_now.starts_with("item_images/image_100_restored_")) << picture_now;
    EXPECT_EQ(read_file(picture_now), picture_then);
    EXPECT_EQ(read_file("item_images/image_100.jpg"), "a newer picture");
    // The path inside the images array has to be renamed just like the flat image field, or the
    // holding would show the newer picture.
    const JsonValue& obverse = collection.lists.bullion_items[99].find("images")->items().at(0);
    const std::string obverse_now = std::string(obverse.find("path")->as_text());
    EXPECT_TRUE(obverse_now.starts_with("item_images/obverse_100_restored_")) << obverse_now;
    EXPECT_EQ(read_file(obverse_now), obverse_then);
    EXPECT_EQ(read_file("item_images/obverse_100.jpg"), "a newer obverse");
    // Built from the old text by exchanging the two paths, 25 and 27 characters long, for the new
    // names. Any other difference, in spacing or field order too, fails the comparison.
    std::string expected = collection_then;
    expected.replace(expected.find("item_images/image_100.jpg"), 25, picture_now);
    expected.replace(expected.find("item_images/obverse_100.jpg"), 27, obverse_now);
    EXPECT_EQ(read_file(paths.filename), expected);
    // The deleted invoice returns under its own name, as no other file had taken it.
    EXPECT_TRUE(fs::exists("invoices/invoice_200.pdf"));
    EXPECT_EQ(read_file(paths.settings_file), "{\n  \"readable_amounts\": true\n}");

    // A moment without sales: the sales list comes back empty.
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [this](const SealedMember& m) { return m.name == paths.sales_file; }),
                  members.end());
    // Members now lacks the sales file, so this backup has no entry for it, though the file is
    // still on disk.
    ASSERT_TRUE(seal("no_sales.vmbk").ok);
    fs::create_directory(".unsealed");
    const SealOutcome second = unseal_backup("no_sales.vmbk", kPassphrase, ".unsealed", paths);
    ASSERT_TRUE(second.ok);
    ASSERT_FALSE(collection.restore_unsealed(".unsealed", second.names, 1766000001).has_value());
    EXPECT_EQ(test::parse_list(read_file(paths.sales_file)).size(), 0u);
}

// A multi-gigabyte picture folder never sits in memory: the resident size
// while a 1 GiB attachment is sealed and unsealed stays within 64 MiB of
// what it was once the key was drawn.
TEST_F(SealedBackupTest, LargeAttachmentStreamsInLittleMemory)
{
    const std::string big = "invoices/scan.tiff";
    {
        const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // One random block of 1 MiB written 1,024 times makes 1 GiB without holding it in memory.
        // The block is freed at the end of this scope, before anything is measured.
        const std::string block = random_bytes(1 << 20, 7);
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ(::write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
        ::close(fd);
    }
    // Replaces the fixture's list, so the large file is the only content sealed.
    members = {{big, big}};
    // Measured from the first piece on: what the key's derivation took (and
    // a sanitizer may keep) is the floor, the stream must add little to it.
    long floor = 0;
    long most_above = 0;
    // A total of zero marks the key derivation and is skipped. The first call with a real total
    // sets the floor, zero meaning not yet set, and later calls record the largest rise above it.
    // Values are in KiB, and returning true keeps the work going.
    auto watch = [&floor, &most_above](std::uint64_t, std::uint64_t total) {
        if (total == 0)
            return true;  // the key is still being derived
        const long now = test::process_memory_kib("VmRSS");
        if (floor == 0)
            floor = now;
        most_above = std::max(most_above, now - floor);
        return true;
    };
    // Memory the derivation used may still be resident at the first piece, so its size is allowed
    // for: 256 MiB is 262,144 KiB, which with the 64 MiB margin makes 327,680.
    const long key_memory = static_cast<long>(KdfParams{}.memory_bytes / 1024);
    long before = test::process_memory_kib("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(write_sealed_backup("big.vmbk", members, kPassphrase, KdfParams{}, watch).ok);
    const auto sealed = std::chrono::steady_clock::now();
    EXPECT_LT(floor - before, key_memory + 64 * 1024) << "KiB at the first piece, sealing";
    EXPECT_LT(most_above, 64 * 1024) << "KiB above the first piece's, sealing";
    fs::remove(big);
    fs::create_directory("big");
    // The callback holds references to these two, so both are reset for the unsealing to set its
    // own floor.
    floor = 0;
    most_above = 0;
    before = test::process_memory_kib("VmRSS");
    const SealOutcome read = unseal_backup("big.vmbk", kPassphrase, "big", paths, watch);
    const auto unsealed = std::chrono::steady_clock::now();
    ASSERT_TRUE(read.ok) << read.error;
    // Compares the size alone; reading the file back for its content would put the whole 1 GiB in
    // memory.
    EXPECT_EQ(fs::file_size("big/" + big), std::uintmax_t{1} << 30);
    EXPECT_LT(floor - before, key_memory + 64 * 1024) << "KiB at the first piece, unsealing";
    EXPECT_LT(most_above, 64 * 1024) << "KiB above the first piece's, unsealing";
    using ms = std::chrono::milliseconds;
    // The times are printed for information and no limit is set on them.
    std::printf("1 GiB sealed in %lld ms, unsealed in %lld ms (each with one key derivation)\n",
                static_cast<long long>(std::chrono::duration_cast<ms>(sealed - start).count()),
                static_cast<long long>(std::chrono::duration_cast<ms>(unsealed - sealed).count()));
}

TEST(EncryptedBackupReminder, ThirtyDaysAndAChangeSince)
{
    // The present moment is passed in as a fixed number, so the results do not depend on when the
    // test runs.
    const std::time_t now = 1766000000;
    const std::time_t day = 24 * 60 * 60;
    // A note needs both more than a month and a later change. With a backup 31 days old, a change
    // 32 days ago came before it and gives none, while one a day ago does. Without any backup the
    // month runs from watched_since: 10 days give no note, 45 days give one that says yet in place
    // of a number of days.
    const struct {
        std::optional<std::time_t> last;
        std::time_t watched_since;
        std::optional<std::time_t> changed;
        const char* note;  // "" for none
    } cases[] = {
        {now - 29 * day, now - 400 * day, now - day, ""},
        {now - 31 * day, now - 400 * day, now - 32 * day, ""},  // nothing changed since
        {now - 31 * day, now - 400 * day, std::nullopt, ""},
        {now - 31 * day, now - 400 * day, now - day,
         "🔐 No encrypted backup for 31 days and the collection has changed: File > 🔐 Export Encrypted Backup..."},
        {std::nullopt, now - 10 * day, now - day, ""},  // a new user has a month
        {std::nullopt, now - 45 * day, now - day,
         "🔐 No encrypted backup yet and the collection has changed: File > 🔐 Export Encrypted Backup..."},
    };
    // No reminder is turned into empty text, so silent and speaking cases share one comparison.
    for (const auto& c : cases)
        EXPECT_EQ(encrypted_backup_reminder(c.last, c.watched_since, c.changed, now).value_or(""), c.note);
    EXPECT_EQ(last_encrypted_backup_text(std::nullopt), "Last encrypted backup: never");
}

}  // namespace
}  // namespace velmora
