// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/sealed_stream.h"

#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include "files/file_io.h"
#include "vault/byte_order.h"

namespace velmora {
namespace {

using Stream = crypto_secretstream_xchacha20poly1305_state;
// Every sealed chunk is this much longer than its plaintext: 17 bytes, so a full 65536-byte chunk
// takes 65553 bytes in the file.
constexpr size_t kTagBytes = crypto_secretstream_xchacha20poly1305_ABYTES;
// No chunk is larger than this: a damaged header cannot make us allocate much.
constexpr std::uint32_t kLargestChunk = 16u << 20;

// The header declares the state as plain bytes and so needs no libsodium. The vector must hold
// sizeof(Stream) bytes, which both constructors allocate before anything calls this.
Stream* stream_of(std::vector<unsigned char>& state) { return reinterpret_cast<Stream*>(state.data()); }

// The key for a header, wiped by the caller; false when the KDF cannot run
// (it needs its memory).
bool derive_key(std::string_view passphrase, const SealHeader& header, unsigned char (&key)[32])
{
    // The key depends on the salt, the passes and the memory as well as the passphrase, so a
    // reader must take all three from the file's header to arrive at the writer's key.
    return crypto_pwhash(key, sizeof key, passphrase.data(), passphrase.size(), header.salt.data(),
                         header.kdf.passes, static_cast<size_t>(header.kdf.memory_bytes),
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

// The same on a thread of its own, so that a cancel need not wait for it:
// left behind, the thread finishes into its own memory and wipes it.
bool derive_key_heeding(std::string_view passphrase, const SealHeader& header, unsigned char (&key)[32],
                        const std::function<bool()>& go_on, bool& cancelled)
{
    if (!go_on)
        return derive_key(passphrase, header, key);
    // Shared by the waiting caller and the worker; whichever lets go last runs the destructor. The
    // passphrase is copied because the caller's view may be gone by the time a detached worker
    // reads it.
    struct Job {
        std::string passphrase;
        SealHeader header;
        unsigned char key[32] = {};
        std::promise<bool> derived;
        ~Job()
        {
            sodium_memzero(key, sizeof key);
            wipe_secret(passphrase);
        }
    };
    auto job = std::make_shared<Job>();
    job->passphrase.assign(passphrase);
    job->header = header;
    std::future<bool> derived = job->derived.get_future();
    // The lambda holds its own shared_ptr, which keeps the job alive after a cancelled caller has
    // returned.
    std::thread worker([job] {
        const bool ok = derive_key(job->passphrase, job->header, job->key);
        wipe_secret(job->passphrase);
        // Must come after the key is written: a ready future is what allows the caller to read
        // job->key from its own thread.
        job->derived.set_value(ok);
    });
    // go_on runs on the caller's thread, after each wait of 20 ms that ends without a key. A
    // derivation that is done within the first wait never asks it.
    while (derived.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (!go_on()) {
            // Destroying a std::thread that is neither joined nor detached ends the program, and
            // joining here would wait for the whole derivation.
            worker.detach();
            cancelled = true;
            return false;
        }
    }
    worker.join();
    // sizeof gives 32 here because key is a reference to an array; as a pointer parameter it would
    // give only the pointer's size.
    std::memcpy(key, job->key, sizeof key);
    return derived.get();
}

}  // namespace

std::string memory_text(std::uint64_t bytes)
{
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    char text[48];
    // %.4g keeps four significant digits and drops trailing zeros: 1536 MiB becomes "1.5 GiB" and
    // 256 MiB stays "256 MiB".
    if (bytes >= (std::uint64_t{1} << 30))
        std::snprintf(text, sizeof text, "%.4g GiB", static_cast<double>(bytes) / static_cast<double>(kMiB * 1024));
    else if (bytes >= kMiB)
        std::snprintf(text, sizeof text, "%.4g MiB", static_cast<double>(bytes) / static_cast<double>(kMiB));
    else
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    return text;
}

// sodium_init() returns 1 when the library is already running, so asking again for each reader or
// writer succeeds.
bool sodium_ready() { return sodium_init() >= 0; }

void wipe_secret(std::string& secret)
{
    // The wipe must come before clear(), which sets the size to 0 and would leave nothing to
    // overwrite. sodium_memzero is used because a compiler may drop a plain memset of memory that
    // is not read again.
    sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

bool kdf_params_acceptable(const KdfParams& kdf)
{
    // With the default parameters the upper bounds come to 12 passes (4 * 3 exceeds 8) and 1 GiB
    // (4 * 256 MiB is the same).
    return kdf.passes >= crypto_pwhash_argon2id_OPSLIMIT_MIN && kdf.passes <= kMostKdfPasses &&
           kdf.memory_bytes >= crypto_pwhash_argon2id_MEMLIMIT_MIN && kdf.memory_bytes <= kMostKdfMemory;
}

std::string SealHeader::bytes() const
{
    // The offsets that follow are magic 0, version 8, algorithm 10, chunk size 12, passes 16,
    // memory 24, salt 32 and stream header 48, ending at 72. parse_seal_header reads these
    // positions as literals, so a change here needs the same change there, in kSize and in the
    // version.
    std::string out(kSealMagic);
    put_le(out, kSealVersion, 2);
    put_le(out, crypto_pwhash_ALG_ARGON2ID13, 2);
    put_le(out, chunk_bytes, 4);
    put_le(out, kdf.passes, 8);
    put_le(out, kdf.memory_bytes, 8);
    out.append(reinterpret_cast<const char*>(salt.data()), salt.size());
    out.append(reinterpret_cast<const char*>(stream.data()), stream.size());
    return out;
}

std::optional<SealHeader> parse_seal_header(std::string_view bytes, SealFault& fault, std::string& error)
{
    if (bytes.size() < kSealMagic.size() || bytes.substr(0, kSealMagic.size()) != kSealMagic) {
        fault = SealFault::NotABackup;
        error = "This is not an encrypted Velmora backup.";
        return std::nullopt;
    }
    // From here on the magic matched, so each refusal reports this fault unless a later step
    // replaces it.
    fault = SealFault::WrongOrDamaged;
    // The reads at fixed offsets below rely on this check for all 72 bytes being present.
    if (bytes.size() < SealHeader::kSize) {
        error = "The file ends inside its header.";
        return std::nullopt;
    }
    if (get_le(bytes.data() + 8, 2) != kSealVersion) {
        error = "The backup was written in format " + std::to_string(get_le(bytes.data() + 8, 2)) +
                ", which this version cannot read.";
        return std::nullopt;
    }
    SealHeader header;
    header.chunk_bytes = static_cast<std::uint32_t>(get_le(bytes.data() + 12, 4));
    header.kdf.passes = get_le(bytes.data() + 16, 8);
    header.kdf.memory_bytes = get_le(bytes.data() + 24, 8);
    std::memcpy(header.salt.data(), bytes.data() + 32, header.salt.size());
    std::memcpy(header.stream.data(), bytes.data() + 48, header.stream.size());
    // Tested ahead of kdf_params_acceptable(), which would refuse the same values with the general
    // fault. With the default limits, 13 passes gives TooCostly while 0 passes falls through to
    // WrongOrDamaged.
    if (header.kdf.passes > kMostKdfPasses || header.kdf.memory_bytes > kMostKdfMemory) {
        // Asked before a byte of memory is given or a pass is run.
        fault = SealFault::TooCostly;
        error = "This backup asks more of the key derivation than Velmora allows (" +
                std::to_string(header.kdf.passes) + " passes, " + memory_text(header.kdf.memory_bytes) +
                "); it was not made by Velmora.";
        return std::nullopt;
    }
    // The chunk size bounds what SealReader allocates for sealed_, and it is read before any of
    // the header has been authenticated.
    if (get_le(bytes.data() + 10, 2) != crypto_pwhash_ALG_ARGON2ID13 || !kdf_params_acceptable(header.kdf) ||
        header.chunk_bytes == 0 || header.chunk_bytes > kLargestChunk) {
        error = "The header's key parameters are out of bounds.";
        return std::nullopt;
    }
    fault = SealFault::None;
    return header;
}

// A constructor that fails leaves its reason in error_, and write() and finish() then return false
// without touching the file. The descriptor stays the caller's to close.
SealWriter::SealWriter(int fd, std::string_view passphrase, const KdfParams& kdf)
    : fd_(fd), state_(sizeof(Stream))
{
    if (!sodium_ready()) {
        error_ = "The cryptography library could not start.";
        return;
    }
    SealHeader header;
    header.kdf = kdf;
    // A new salt for each file gives the same passphrase a different key every time.
    randombytes_buf(header.salt.data(), header.salt.size());
    unsigned char key[32];
    if (!kdf_params_acceptable(kdf) || !derive_key(passphrase, header, key)) {
        error_ = "Not enough memory to derive the key.";
        return;
    }
    // This call fills header.stream, so it has to run before header.bytes() takes the copy that is
    // written out and authenticated.
    crypto_secretstream_xchacha20poly1305_init_push(stream_of(state_), header.stream.data(), key);
    sodium_memzero(key, sizeof key);
    chunk_bytes_ = header.chunk_bytes;
    header_ = header.bytes();
    // write() never lets pending_ grow past one chunk, so this reservation spares it from
    // reallocating and leaving copies of plaintext behind.
    pending_.reserve(chunk_bytes_);
    sealed_.resize(chunk_bytes_ + kTagBytes);
    if (!write_all(fd_, header_.data(), header_.size()))
        error_ = std::string("Cannot write the backup: ") + std::strerror(errno);
}

SealWriter::~SealWriter()
{
    sodium_memzero(state_.data(), state_.size());
    sodium_memzero(pending_.data(), pending_.size());
}

bool SealWriter::push(bool final)
{
    unsigned long long length = 0;
    // Passing header_ as additional data ties each chunk to the header: altering any of its bytes
    // makes the chunks fail in SealReader::pull(). The state also moves on with every call, so
    // chunks open only in the order they were sealed.
    crypto_secretstream_xchacha20poly1305_push(
        stream_of(state_), sealed_.data(), &length, reinterpret_cast<const unsigned char*>(pending_.data()),
        pending_.size(), reinterpret_cast<const unsigned char*>(header_.data()), header_.size(),
        final ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
    pending_.clear();
    if (write_all(fd_, sealed_.data(), static_cast<size_t>(length)))
        return true;
    error_ = std::string("Cannot write the backup: ") + std::strerror(errno);
    return false;
}

bool SealWriter::write(std::string_view plain)
{
    // With 65536-byte chunks, 150000 bytes fill pending_ twice and push it twice, leaving 18928
    // bytes waiting. Exactly 65536 bytes push nothing until another byte or finish() comes.
    while (error_.empty() && !plain.empty()) {
        // A full chunk waits until more comes, so the last one can carry the final tag.
        if (pending_.size() == chunk_bytes_ && !push(false))
            return false;
        const size_t take = std::min(plain.size(), chunk_bytes_ - pending_.size());
        pending_.append(plain.substr(0, take));
        plain.remove_prefix(take);
    }
    return error_.empty();
}

// Call once, after the last write(). With nothing pending it still seals an empty final chunk,
// since a stream without the final tag is refused as cut short.
bool SealWriter::finish() { return error_.empty() && push(true); }

// Reads the header and derives the key at once. Any failure is kept in fault_, after which read()
// cannot obtain more data, so callers learn the reason from fault() and error().
SealReader::SealReader(int fd, std::string_view passphrase, const std::function<bool()>& go_on)
    : fd_(fd), state_(sizeof(Stream))
{
    if (!sodium_ready()) {
        fail(SealFault::Io, "The cryptography library could not start.");
        return;
    }
    std::string bytes(SealHeader::kSize, '\0');
    const ssize_t got = read_fully(fd_, bytes.data(), bytes.size());
    if (got < 0) {
        fail(SealFault::Io, std::string("Cannot read the backup: ") + std::strerror(errno));
        return;
    }
    // A file shorter than a header is trimmed to what was read, so that parse_seal_header can tell
    // a foreign file from a truncated one.
    bytes.resize(static_cast<size_t>(got));
    consumed_ = bytes.size();
    SealFault fault = SealFault::None;
    std::string error;
    const std::optional<SealHeader> header = parse_seal_header(bytes, fault, error);
    if (!header) {
        fail(fault, error);
        return;
    }
    unsigned char key[32];
    if (!derive_key_heeding(passphrase, *header, key, go_on, cancelled_)) {
        // A cancel is also recorded as a fault, which stops later reads; only cancelled() tells it
        // apart from a real input error.
        if (cancelled_)
            fail(SealFault::Io, "Cancelled.");
        else
            fail(SealFault::Io, "Not enough memory to derive the key.");
        return;
    }
    // This does not test the key. A wrong passphrase shows up only when the first chunk fails its
    // check in pull().
    const int started = crypto_secretstream_xchacha20poly1305_init_pull(stream_of(state_), header->stream.data(), key);
    sodium_memzero(key, sizeof key);
    if (started != 0) {
        fail(SealFault::WrongOrDamaged, "The stream's header is damaged.");
        return;
    }
    // The bytes are kept exactly as read, because pull() must authenticate the same 72 bytes the
    // writer used.
    header_ = std::move(bytes);
    chunk_bytes_ = header->chunk_bytes;
    sealed_.resize(chunk_bytes_ + kTagBytes);
}

SealReader::~SealReader()
{
    sodium_memzero(state_.data(), state_.size());
    sodium_memzero(plain_.data(), plain_.size());
}

void SealReader::fail(SealFault fault, std::string error)
{
    // The first fault stays, so a later consequence cannot hide its cause.
    if (fault_ != SealFault::None)
        return;
    fault_ = fault;
    error_ = std::move(error);
}

bool SealReader::pull()
{
    if (fault_ != SealFault::None)
        return false;
    // The caller wants more plaintext than the authenticated stream holds, though the stream
    // itself ended properly.
    if (final_seen_) {
        fail(SealFault::WrongOrDamaged, "The backup's contents end early.");
        return false;
    }
    const ssize_t got = read_fully(fd_, reinterpret_cast<char*>(sealed_.data()), sealed_.size());
    if (got < 0) {
        fail(SealFault::Io, std::string("Cannot read the backup: ") + std::strerror(errno));
        return false;
    }
    consumed_ += static_cast<std::uint64_t>(got);
    // A file cut exactly between two chunks arrives here with got at 0, as no final tag was seen.
    // The check also keeps the subtraction below from wrapping around.
    if (static_cast<size_t>(got) < kTagBytes) {
        fail(SealFault::WrongOrDamaged, "The backup is cut short.");
        return false;
    }
    plain_.resize(static_cast<size_t>(got) - kTagBytes);
    plain_at_ = 0;
    unsigned long long length = 0;
    unsigned char tag = 0;
    if (crypto_secretstream_xchacha20poly1305_pull(stream_of(state_), reinterpret_cast<unsigned char*>(plain_.data()),
                                                   &length, &tag, sealed_.data(), static_cast<size_t>(got),
                                                   reinterpret_cast<const unsigned char*>(header_.data()),
                                                   header_.size()) != 0) {
        // Nothing from a chunk that failed its check may remain for read() to hand out.
        plain_.clear();
        fail(SealFault::WrongOrDamaged, "A chunk failed its check.");
        return false;
    }
    plain_.resize(static_cast<size_t>(length));
    if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
        final_seen_ = true;
    } else if (static_cast<size_t>(got) < sealed_.size()) {
        // A short chunk is the last one written; without the final tag the file was cut.
        fail(SealFault::WrongOrDamaged, "The backup is cut short.");
        return false;
    }
    return true;
}

// On false, part of into may already be filled, so its contents count only when this returns true.
// Asking for 0 bytes returns true without looking at the fault.
bool SealReader::read(char* into, size_t n)
{
    while (n > 0) {
        // An empty chunk that is not final leaves plain_at_ equal to the size, so the loop simply
        // pulls the next one.
        if (plain_at_ == plain_.size() && !pull())
            return false;
        const size_t take = std::min(n, plain_.size() - plain_at_);
        std::memcpy(into, plain_.data() + plain_at_, take);
        plain_at_ += take;
        into += take;
        n -= take;
    }
    return true;
}

bool SealReader::at_checked_end()
{
    if (fault_ != SealFault::None)
        return false;
    // An empty chunk may still carry the final tag.
    while (plain_at_ == plain_.size() && !final_seen_)
        if (!pull())
            return false;
    // Call this only after reading everything expected: plaintext still unread counts as a fault,
    // and that fault then sticks.
    if (plain_at_ != plain_.size()) {
        fail(SealFault::WrongOrDamaged, "The backup holds more than its list of files.");
        return false;
    }
    char extra = 0;
    // The final tag ends the stream but not the file, so one more byte is requested and only a
    // clean end of file passes.
    if (read_fully(fd_, &extra, 1) != 0) {
        fail(SealFault::WrongOrDamaged, "Bytes follow the backup's final chunk.");
        return false;
    }
    return true;
}

}  // namespace velmora
