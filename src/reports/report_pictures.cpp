// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_pictures.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <utility>

#include "files/file_io.h"

namespace velmora {
namespace {

// Decodes a report's pictures on background threads, ahead of the drawing that uses them. plan
// works out from the full list of uses which decoded pictures, called renditions, are needed and
// when each is last used. The threads in run decode them in that order into ready_, staying a
// limited distance ahead of next_use_, and take hands them out and moves next_use_ on. mutex_
// guards this progress and changed_ announces it in both directions.
constexpr size_t kNone = static_cast<size_t>(-1);
// Decoded pictures waiting to be drawn, at most, beyond the one drawn next.
constexpr size_t kAhead = 8;
// Decoded pictures kept for a later use, at most, counted at their boxes' size.
constexpr double kKeptBytes = 64.0 * 1024 * 1024;

// The hardware count may be 0 when unknown, which the lower limit turns into one thread.
size_t decoding_threads()
{
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
}

}  // namespace

// Returns a null image when the file cannot be opened, has no readable size, is too large or fails
// to decode.
QImage read_picture(const std::string& path, QSize box)
{
    const RegularFile opened(path);
    if (!opened.ok())
        return {};
    QFile file;
    // The descriptor stays with opened, which is declared first and so outlives file.
    if (!file.open(opened.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {};
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    // Asked before decoding, so an oversized picture is turned away without its pixels being read.
    // The product is taken in 64 bits: 50000 by 50000 would overflow an int.
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty() ||
        static_cast<std::int64_t>(full.width()) * full.height() > kMostPicturePixels)
        return {};
    // Shrunk to the box, never enlarged: more pixels than the file has add nothing but bytes.
    if (full.width() > box.width() || full.height() > box.height())
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

PictureQueue::PictureQueue(const std::vector<PictureUse>& uses, double dpi)
{
    // Must finish before the threads start, as they read renditions_ without the lock while
    // decoding.
    plan(uses, dpi);
    for (size_t t = 0; t < decoding_threads(); ++t)
        threads_.emplace_back([this] { run(); });
}

PictureQueue::~PictureQueue()
{
    {
        // Set under the lock, so that a thread about to wait cannot miss it.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

// Which decoded picture each use draws: one per file and size while it is
// kept, a new one when the budget let it go (the furthest next use first).
void PictureQueue::plan(const std::vector<PictureUse>& uses, double dpi)
{
    using Key = std::pair<std::string, std::pair<int, int>>;
    std::vector<Key> keys(uses.size());
    for (size_t n = 0; n < uses.size(); ++n) {
        // Points to pixels, rounded up below: 100 points at 300 dpi are 416.67, so 417.
        const QSizeF pixels = uses[n].box_points * (dpi / 72.0);
        keys[n] = {uses[n].path, {int(std::ceil(pixels.width())), int(std::ceil(pixels.height()))}};
    }
    // Walking backwards finds the next use of the same file and size: for A, B, A the first entry
    // is 2 and the others are kNone.
    std::vector<size_t> next_same(uses.size(), kNone);
    std::map<Key, size_t> later;
    for (size_t n = uses.size(); n-- > 0;) {
        if (uses[n].path.empty())
            continue;
        if (const auto found = later.find(keys[n]); found != later.end())
            next_same[n] = found->second;
        later[keys[n]] = n;
    }
    const auto bytes_of = [](const Key& key) { return 4.0 * key.second.first * key.second.second; };

    rendition_of_.assign(uses.size(), kNone);
    known_before_.assign(uses.size(), 0);
    std::map<Key, size_t> kept;                  // key → rendition
    std::set<std::pair<size_t, Key>> kept_until;  // next use, key
    double kept_bytes = 0;
    for (size_t n = 0; n < uses.size(); ++n) {
        // How many renditions exist before this use; run measures its lead from this number.
        known_before_[n] = renditions_.size();
        if (uses[n].path.empty())
            continue;
        const Key& key = keys[n];
        auto found = kept.find(key);
        if (found == kept.end()) {
            renditions_.push_back({uses[n].path, QSize(key.second.first, key.second.second), n});
            found = kept.emplace(key, renditions_.size() - 1).first;
            kept_bytes += bytes_of(key);
        } else {
            // The entry was filed under this very use, which has now come; a later one is filed
            // below.
            kept_until.erase({n, key});
        }
        rendition_of_[n] = found->second;
        renditions_[found->second].last_use = n;
        // Without a later use it stops counting against the budget at once.
        if (next_same[n] == kNone) {
            kept.erase(found);
            kept_bytes -= bytes_of(key);
            continue;
        }
        kept_until.insert({next_same[n], key});
        // A picture dropped here is decoded again as a new rendition at its next use. At 4 bytes a
        // pixel, 4096 by 4096 fills the budget alone.
        while (kept_bytes > kKeptBytes && !kept_until.empty()) {
            const auto furthest = std::prev(kept_until.end());
            kept_bytes -= bytes_of(furthest->second);
            kept.erase(furthest->second);
            kept_until.erase(furthest);
        }
    }
}

void PictureQueue::run()
{
    for (;;) {
        size_t r = 0;
        {
            std::unique_lock lock(mutex_);
            // With 5 renditions known before the next use, indexes 0 to 12 may be decoded.
            const auto allowed = [&] {
                return next_use_ < known_before_.size() ? known_before_[next_use_] + kAhead : renditions_.size();
            };
            changed_.wait(lock, [&] {
                return stopping_ || next_to_decode_ >= renditions_.size() || next_to_decode_ < allowed();
            });
            if (stopping_ || next_to_decode_ >= renditions_.size())
                return;
            // Claimed under the lock, so no two threads decode the same rendition.
            r = next_to_decode_++;
            if (renditions_[r].last_use < next_use_)
                continue;  // given up on already
        }
        // Decoded without the lock, so threads work side by side. A failed picture is stored as a
        // null image, which still ends the wait in take.
        QImage image = read_picture(renditions_[r].path, renditions_[r].box);
        {
            const std::lock_guard lock(mutex_);
            ready_[r] = std::move(image);
        }
        changed_.notify_all();
    }
}

// Gives the picture for use n, waiting until it is decoded. The uses are meant to be taken in
// ascending order, as a rendition is released at its last use. An empty path, an n beyond the list
// or a waiting callback that returns false can give a null image.
QImage PictureQueue::take(size_t n, const std::function<bool()>& waiting)
{
    std::unique_lock lock(mutex_);
    const size_t r = n < rendition_of_.size() ? rendition_of_[n] : kNone;
    QImage image;
    if (r != kNone) {
        while (!ready_.contains(r)) {
            if (changed_.wait_for(lock, std::chrono::milliseconds(20)) == std::cv_status::timeout) {
                // The callback runs without the lock, so decoding goes on meanwhile.
                lock.unlock();
                const bool go_on = !waiting || waiting();
                lock.lock();
                if (!go_on)
                    break;
            }
        }
        if (const auto found = ready_.find(r); found != ready_.end()) {
            image = found->second;  // shares its pixels: the same image to the PDF writer
            if (n >= renditions_[r].last_use)
                ready_.erase(found);
        }
    }
    // Moved on even when nothing was drawn, which lets the threads decode further and skip
    // renditions no longer needed.
    next_use_ = std::max(next_use_, n + 1);
    changed_.notify_all();
    return image;
}

}  // namespace velmora
