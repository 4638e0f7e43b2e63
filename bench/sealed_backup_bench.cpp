// SPDX-License-Identifier: GPL-3.0-or-later
// Encrypted backups: the key's derivation alone, and a 1 GiB attachment
// sealed and unsealed (each with its derivation), in a fresh folder.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <cstring>
#include <random>

#include "vault/sealed_backup.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
// Times write_sealed_backup and unseal_backup on files in a temporary folder. Each benchmark makes
// a Folder first, which moves the whole process into that directory, so relative names such as
// big.vmbk resolve there until the Folder is destroyed. Sealing and unsealing share this
// passphrase and the default KdfParams, so the backup opens again and the derivation settings are
// the same in each figure.
constexpr const char* kPassphrase = "correct horse battery staple";

// A working folder of its own, removed afterwards.
struct Folder {
    // The process id keeps two benchmark processes apart. Two Folder objects in one process would
    // share the path, so they must not be alive together.
    Folder() : path(fs::temp_directory_path() / ("velmora-seal-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(path / "invoices");
        fs::current_path(path);
    }
    ~Folder()
    {
        // Step out before deleting, or the process would be left in a directory that no longer
        // exists.
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(path);
    }
    fs::path path;
};

// Fills one block of 1 MiB and writes it once per mebibyte, so a 1 GiB file needs only 1 MiB of
// memory here. The fixed seed gives the same bytes on each run.
void write_random_file(const std::string& path, size_t mebibytes)
{
    std::mt19937_64 engine(7);
    std::string block(1 << 20, '\0');
    for (size_t i = 0; i < block.size(); i += 8) {
        const std::uint64_t word = engine();
        std::memcpy(block.data() + i, &word, 8);
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (size_t i = 0; i < mebibytes; ++i)
        if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
            break;
    ::close(fd);
}

// With no members to seal, what remains beside the derivation is the writing of a nearly empty
// backup.
void BM_KeyDerivation(benchmark::State& state)
{
    Folder folder;
    const std::vector<SealedMember> nothing;
    for (auto _ : state) {
        const SealOutcome sealed = write_sealed_backup("empty.vmbk", nothing, kPassphrase, KdfParams{});
        if (!sealed.ok)
            state.SkipWithError(sealed.error.c_str());
    }
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SealAndUnseal(benchmark::State& state)
{
    Folder folder;
    const size_t mebibytes = static_cast<size_t>(state.range(0));
    write_random_file("invoices/scan.tiff", mebibytes);
    const std::vector<SealedMember> members = {{"invoices/scan.tiff", "invoices/scan.tiff"}};
    const bool seal = state.range(1) == 0;
    // An unsealing run needs a backup to open; it is made before the loop, so its sealing is not
    // timed.
    if (!seal && !write_sealed_backup("big.vmbk", members, kPassphrase, KdfParams{}).ok)
        state.SkipWithError("could not seal");
    for (auto _ : state) {
        if (seal) {
            if (!write_sealed_backup("big.vmbk", members, kPassphrase, KdfParams{}).ok)
                state.SkipWithError("could not seal");
        } else {
            // Each pass unseals into an empty folder. On the first pass there is no such folder,
            // and remove_all accepts that.
            fs::remove_all("out");
            fs::create_directory("out");
            if (!unseal_backup("big.vmbk", kPassphrase, "out", DataPaths{}).ok)
                state.SkipWithError("could not unseal");
        }
    }
    // The shift by 20 turns mebibytes into bytes: one pass over 1,024 MiB counts as 1,073,741,824.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * mebibytes) << 20);
}
BENCHMARK(BM_SealAndUnseal)
    ->ArgNames({"MiB", "unseal"})
    ->Args({1024, 0})
    ->Args({1024, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
