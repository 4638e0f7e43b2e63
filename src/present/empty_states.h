// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

// What an empty table says, and where it leads.
inline constexpr const char* kNoHoldingsYet = "No holdings yet";
inline constexpr const char* kAddFirstItem = "➕ Add Your First Item";
inline constexpr const char* kLoadSampleData = "📋 Load Sample Data";
inline constexpr const char* kCustomItemsExplained =
    "Custom items are your own coins and bars, offered when you add an item: add one with \"➕ Add Custom Item\".";

}  // namespace velmora
