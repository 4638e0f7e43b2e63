// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/display_state.h"

namespace velmora {
namespace {

// Listeners are called in the order they were added, and each change reaches both before the next
// one starts. The new state is in place before they are told: "first 0 NZD>EUR" takes NZD from the
// state passed in and EUR from display.state(). Turning on discreet mode leaves the currency
// alone, hence EUR>EUR.
TEST(DisplayState, EveryListenerIsToldWhatChangedAndWhatWasBefore)
{
    Display display;
    std::vector<std::string> heard;
    display.listen([&](DisplayChange what, const DisplayState& before) {
        heard.push_back("first " + std::to_string(static_cast<int>(what)) + " " + before.currency + ">" +
                        display.state().currency);
    });
    display.listen([&](DisplayChange what, const DisplayState&) {
        heard.push_back("second " + std::to_string(static_cast<int>(what)));
    });

    display.set_currency("EUR");
    display.set_discreet(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 0 NZD>EUR", "second 0", "first 3 EUR>EUR", "second 3"}));

    // Settings read again are taken as they are: nothing on screen follows a half-read state.
    heard.clear();
    // The state is copied, changed and handed back whole. take replaces what the display holds
    // without calling the listeners, so a caller has to refresh the screen itself.
    DisplayState read = display.state();
    read.currency = "GBP";
    display.take(read);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(display.state().currency, "GBP");
}

TEST(DisplayState, RatesKeepTheirDayAndSource)
{
    Display display;
    RateBasis basis;
    basis.rates["EUR"] = 0.5;
    basis.date = "2026-12-01";
    basis.source = "ecb";
    display.set_rates(basis);
    EXPECT_EQ(display.state().rate_basis().date, "2026-12-01");
    EXPECT_EQ(display.state().rate_basis().source, "ecb");
    EXPECT_EQ(display.state().rates.at("EUR"), 0.5);
}

TEST(DisplayState, ScreenAmountsFollowTheFormAndDiscreetMode)
{
    // The two switches are independent: the last case is masked and grouped at once, so masking
    // does not cancel the readable form. Each case uses a new Display, so no setting carries over.
    const struct {
        bool readable;
        bool discreet;
        bool masked;
        bool grouped;
    } cases[] = {{false, false, false, false}, {true, false, false, true}, {false, true, true, false},
                 {true, true, true, true}};
    for (const auto& c : cases) {
        Display display;
        display.set_currency("EUR");
        display.set_readable(c.readable);
        display.set_discreet(c.discreet);
        const MoneyFormat money = display.state().screen_money();
        EXPECT_EQ(money.is_masked(), c.masked) << c.readable << c.discreet;
        EXPECT_EQ(money.is_readable(), c.grouped) << c.readable << c.discreet;
    }
}

}  // namespace
}  // namespace velmora
