// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora {

// No picture larger than this is decoded: the largest cameras' photos are
// 200 megapixels, and a crafted one could hold the report for many seconds.
inline constexpr std::int64_t kMostPicturePixels = 250'000'000;

// A picture read at the size it is drawn, never whole at full size: only a
// regular file is opened (a FIFO or a device never holds the reader), and
// one of more than kMostPicturePixels is not decoded. Null when missing,
// unreadable or too large. Safe on any thread.
QImage read_picture(const std::string& path, QSize box);

// The pictures of a report, decoded in the order they are drawn on a thread
// of their own, a few ahead of the pages, so that drawing never waits on a
// disk or a decoder with the window frozen.
class PictureQueue {
public:
    struct Request {
        std::string path;  // empty: no picture
        QSize box;
    };
    explicit PictureQueue(std::vector<Request> requests);
    // Stops the decoding where it is.
    ~PictureQueue();
    PictureQueue(const PictureQueue&) = delete;
    PictureQueue& operator=(const PictureQueue&) = delete;

    // The n-th picture, taken once. While it is not decoded yet, waiting is
    // called every few milliseconds; when it returns false, a null image.
    QImage take(size_t n, const std::function<bool()>& waiting);

private:
    void run();

    const std::vector<Request> requests_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<size_t, QImage> ready_;
    size_t taken_ = 0;  // the next index to be taken
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace velmora
