// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_pictures.h"

#include <QFile>
#include <QImageReader>

#include <chrono>

#include "files/file_io.h"

namespace velmora {
namespace {

// Decoded pictures waiting to be drawn, at most.
constexpr size_t kAhead = 8;

}  // namespace

QImage read_picture(const std::string& path, QSize box)
{
    const RegularFile opened(path);
    if (!opened.ok())
        return {};
    QFile file;
    // The descriptor still belongs to opened, so QFile must not close it.
    if (!file.open(opened.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {};
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    // The size is asked for before any decoding, so an oversized picture is turned down cheaply.
    // The product is taken in 64 bits because two int sides can overflow an int.
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty() ||
        static_cast<std::int64_t>(full.width()) * full.height() > kMostPicturePixels)
        return {};
    // Fits the box and keeps the proportions: 4000 x 3000 in a box of 400 x 400 is read as 400 x
    // 300.
    reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio));
    return reader.read();
}

PictureQueue::PictureQueue(std::vector<Request> requests) : requests_(std::move(requests))
{
    // Started in the body, when the members that run uses are all built.
    thread_ = std::thread([this] { run(); });
}

PictureQueue::~PictureQueue()
{
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep. A decode already under way is finished before join returns.
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void PictureQueue::run()
{
    for (size_t n = 0; n < requests_.size(); ++n) {
        {
            std::unique_lock lock(mutex_);
            // With nothing taken, pictures 0 to 7 are decoded and number 8 waits until the first
            // take raises taken_ to 1.
            changed_.wait(lock, [&] { return stopping_ || n < taken_ + kAhead; });
            if (stopping_)
                return;
            if (n < taken_)
                continue;  // given up on already
        }
        const Request& request = requests_[n];
        // Decoded without the lock, so take can go on calling its callback meanwhile. An empty
        // path still stores a null image, or take would wait for it.
        QImage image = request.path.empty() ? QImage() : read_picture(request.path, request.box);
        {
            const std::lock_guard lock(mutex_);
            ready_[n] = std::move(image);
        }
        changed_.notify_all();
    }
}

QImage PictureQueue::take(size_t n, const std::function<bool()>& waiting)
{
    std::unique_lock lock(mutex_);
    while (!ready_.contains(n)) {
        if (changed_.wait_for(lock, std::chrono::milliseconds(20)) == std::cv_status::timeout) {
            // The callback runs unlocked, so that the worker can store its picture however long
            // the callback takes.
            lock.unlock();
            const bool go_on = !waiting || waiting();
            lock.lock();
            if (!go_on)
                break;
        }
    }
    QImage image;
    if (const auto found = ready_.find(n); found != ready_.end()) {
        image = std::move(found->second);
        ready_.erase(found);
    }
    // Never moves back. It also advances when the wait was given up, which lets run skip that
    // picture and move on.
    taken_ = std::max(taken_, n + 1);
    changed_.notify_all();
    return image;
}

}  // namespace velmora
