// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>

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

// Pictures go into a report at most this sharp: a print shows no more, and
// the PDF's own 1,200 dpi would make a photo sixteen times its pixels.
inline constexpr double kPictureDpi = 300;

// A picture read to fit box, never larger than it is: only a regular file
// is opened (a FIFO or a device never holds the reader), and one of more
// than kMostPicturePixels is not decoded. Null when missing, unreadable or
// too large. Safe on any thread.
QImage read_picture(const std::string& path, QSize box);

// One place a report draws a picture: its file and the box it fills.
struct PictureUse {
    std::string path;  // empty: no picture
    QSizeF box_points;
};

// The pictures of a report, decoded in the order they are drawn on threads
// of their own, a few ahead of the pages, so that drawing never waits on a
// disk or a decoder with the window frozen. A file drawn twice at the same
// size is decoded once and handed out as the same image, which the PDF
// writer then stores once; a decoded picture is kept for its next use only
// while the kept ones stay within a memory budget.
class PictureQueue {
public:
    explicit PictureQueue(const std::vector<PictureUse>& uses, double dpi = kPictureDpi);
    // Stops the decoding where it is.
    ~PictureQueue();
    PictureQueue(const PictureQueue&) = delete;
    PictureQueue& operator=(const PictureQueue&) = delete;

    // The picture of the n-th use, taken in order. While it is not decoded
    // yet, waiting is called every few milliseconds; when it returns false,
    // a null image.
    QImage take(size_t n, const std::function<bool()>& waiting);

private:
    struct Rendition {
        std::string path;
        QSize box;
        size_t last_use = 0;
    };
    void plan(const std::vector<PictureUse>& uses, double dpi);
    void run();

    std::vector<Rendition> renditions_;  // in the order of their first use
    std::vector<size_t> rendition_of_;   // per use; npos: no picture
    std::vector<size_t> known_before_;   // per use: renditions first used before it
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<size_t, QImage> ready_;
    size_t next_to_decode_ = 0;
    size_t next_use_ = 0;  // the next use to be taken
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace velmora
