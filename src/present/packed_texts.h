// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

// A fixed number of short texts in one allocation. A large collection's
// table holds one of these per row; a string per cell would cost over four
// times the memory and an allocation per long cell.
template <size_t N>
class PackedTexts {
public:
    PackedTexts() = default;
    explicit PackedTexts(const std::array<std::string, N>& parts)
    {
        size_t length = 0;
        for (const std::string& part : parts)
            length += part.size();
        if (length > UINT32_MAX)
            throw std::length_error("texts too long for one row");
        joined_.reserve(length);
        for (size_t i = 0; i < N; ++i) {
            joined_ += parts[i];
            ends_[i] = static_cast<std::uint32_t>(joined_.size());
        }
    }

    std::string_view operator[](size_t i) const
    {
        const std::uint32_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(joined_).substr(begin, ends_[i] - begin);
    }

private:
    std::string joined_;
    std::array<std::uint32_t, N> ends_{};
};

}  // namespace velmora
