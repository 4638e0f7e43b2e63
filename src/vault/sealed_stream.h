// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// How the key is drawn from the passphrase (Argon2id). Kept in the file's
// header, so that later files can ask for more without breaking older ones.
struct KdfParams {
    std::uint64_t passes = 3;
    std::uint64_t memory_bytes = std::uint64_t{256} << 20;
};

// The file's first bytes: magic, version, the key's parameters and salt, the
// plaintext bytes per chunk and the stream's own header. Every chunk is
// authenticated together with these bytes.
struct SealHeader {
    KdfParams kdf;
    std::array<unsigned char, 16> salt{};
    std::uint32_t chunk_bytes = 64 * 1024;
    std::array<unsigned char, 24> stream{};

    static constexpr size_t kSize = 72;
    std::string bytes() const;
};

inline constexpr std::string_view kSealMagic{"VELMORA\0", 8};
inline constexpr std::uint16_t kSealVersion = 1;

// Why a sealed file cannot be read: not one of ours at all, or one whose
// passphrase is not this one or whose bytes were changed, cut or re-ordered
// (authenticated encryption cannot tell those apart).
// TooCostly: a header asking more of the key derivation than Velmora ever
// asks; refused before anything is derived.
enum class SealFault { None, NotABackup, WrongOrDamaged, TooCostly, Io };

// The most a header may ask of the key derivation: 8 passes and 1 GiB, or
// four times what this program asks, whichever is more.
inline constexpr std::uint64_t kMostKdfPasses = std::max<std::uint64_t>(8, 4 * KdfParams{}.passes);
inline constexpr std::uint64_t kMostKdfMemory = std::max<std::uint64_t>(std::uint64_t{1} << 30, 4 * KdfParams{}.memory_bytes);

// "4 GiB", "512 MiB", "1.5 GiB".
std::string memory_text(std::uint64_t bytes);

// libsodium ready; false when it cannot start (no randomness).
bool sodium_ready();

// Overwrites a secret's bytes before its memory is given back.
void wipe_secret(std::string& secret);

// Writes a sealed stream to an open file: the header at once, then the
// plaintext in authenticated chunks; finish() seals the last one.
class SealWriter {
public:
    SealWriter(int fd, std::string_view passphrase, const KdfParams& kdf);
    ~SealWriter();
    SealWriter(const SealWriter&) = delete;
    SealWriter& operator=(const SealWriter&) = delete;

    // Why it cannot write, once it cannot.
    const std::string& error() const { return error_; }
    bool write(std::string_view plain);
    bool finish();

private:
    bool push(bool final);

    int fd_;
    std::string error_;
    std::string header_;
    std::vector<unsigned char> state_;
    std::string pending_;
    std::vector<unsigned char> sealed_;
    std::uint32_t chunk_bytes_ = 0;
};

// Reads a sealed stream back: every chunk checked before a byte of it is
// handed on, and the end only counts when the final chunk says so and
// nothing follows it.
class SealReader {
public:
    // go_on, when given, is asked every few milliseconds while the key is
    // derived; false leaves the derivation to finish on its own, unheeded,
    // and the reader cancelled.
    SealReader(int fd, std::string_view passphrase, const std::function<bool()>& go_on = {});
    ~SealReader();
    SealReader(const SealReader&) = delete;
    SealReader& operator=(const SealReader&) = delete;

    SealFault fault() const { return fault_; }
    const std::string& error() const { return error_; }
    bool cancelled() const { return cancelled_; }
    // Exactly n bytes, or false (the stream ended or failed its checks).
    bool read(char* into, size_t n);
    // Whether the plaintext ended here, checked: the final chunk came and
    // the file ends with it.
    bool at_checked_end();
    // Sealed bytes read so far.
    std::uint64_t consumed() const { return consumed_; }

private:
    bool pull();
    void fail(SealFault fault, std::string error);

    int fd_;
    SealFault fault_ = SealFault::None;
    std::string error_;
    std::string header_;
    std::vector<unsigned char> state_;
    std::vector<unsigned char> sealed_;
    std::string plain_;
    size_t plain_at_ = 0;
    bool final_seen_ = false;
    bool cancelled_ = false;
    std::uint32_t chunk_bytes_ = 0;
    std::uint64_t consumed_ = 0;
};

// The header as a file holds it, or why it is not one.
std::optional<SealHeader> parse_seal_header(std::string_view bytes, SealFault& fault, std::string& error);

// The bounds a header's key parameters must keep: no file may ask for more
// than kMostKdfPasses and kMostKdfMemory, nor less than libsodium allows.
bool kdf_params_acceptable(const KdfParams& kdf);

}  // namespace velmora
