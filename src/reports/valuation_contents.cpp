// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/valuation_contents.h"
#include "records/item_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "catalogue/grading.h"
#include "json/number_text.h"
#include "ledger/holding_cost.h"
#include "present/grading_lines.h"
#include "prices/valuation.h"
#include "records/item_fields.h"
#include "files/local_time.h"
#include "records/item_record.h"
#include "records/location_record.h"
#include "records/money_format.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// Turns the holdings into the contents of a valuation report: cover lines, terms, groups of rows
// with a subtotal each, and overall totals. After a check for missing keys, one pass over the
// holdings fills a row each and adds to the sums of its group; a second pass moves the filled
// groups out and adds their sums together. A group is either a metal or a location, and one index
// finds both its rows and its sums. The names here follow the order of kMetalNames, with the
// collectibles after the metals.
constexpr const char* kGroupNames[] = {"Gold", "Silver", "Platinum", "Palladium", "Copper", "Collectibles"};

// Running sums of one group, and at the end of the whole report. The any_ flags tell a group with
// no melt or market value, shown as a dash, from one whose values add up to zero.
struct Sums {
    Number pieces = Number::of_integer(0);
    double fine_grams = 0, melt = 0, market = 0, insured = 0, cost = 0;
    bool any_melt = false, any_market = false, cost_estimated = false;
    size_t with_market = 0;
};

// Every amount with its currency code and thousands separators: the report goes to an insurer.
std::string money(const std::string& currency, double amount) { return MoneyFormat::coded(currency).amount(amount); }

// Gives the metal's index, or kMetalNames.size() for anything else. That number is both the place
// of Collectibles in kGroupNames and the sign of no metal in the tests below.
size_t group_of(const JsonValue& item)
{
    const std::string metal = text_of(item, fields::metal_type);
    for (size_t m = 0; m < kMetalNames.size(); ++m)
        if (metal == kMetalNames[m])
            return m;
    return kMetalNames.size();
}

std::string fine_text(double grams, size_t group)
{
    // Group 4 is copper, given in pounds. The other metals are in troy ounces of about 31.1035 g,
    // so 62.207 g reads 2.000 oz t.
    if (group == 4)
        return two_decimal(grams / POUND_GRAMS) + " lb";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", grams / TROY_OUNCE_GRAMS);
    return std::string(text) + " oz t";
}

// "📦 City Vault (Vault company): insured up to NZ$5,000.00, policy P-77".
std::string location_heading(const RecordList& locations, size_t index)
{
    if (index >= locations.size())
        return "No location";
    const JsonValue& location = locations[index];
    std::string heading = "📦 " + field_text(location.find("name"));
    if (const std::string kind = field_text(location.find("kind")); !kind.empty())
        heading += " (" + kind + ")";
    const JsonValue* limit = location.find("insured_limit");
    if (limit && limit->is_number())
        heading += ": insured up to " +
                   MoneyFormat::readable(field_text(location.find("insured_currency"))).amount(limit->as_double());
    // The first detail after the name takes a colon and the next a comma, so without a limit the
    // heading ends in ": policy P-77".
    if (const std::string policy = field_text(location.find("policy")); !policy.empty())
        heading += std::string(limit && limit->is_number() ? ", " : ": ") + "policy " + policy;
    return heading;
}

// One cell per column, blank where a sum would mean nothing. Fine weight appears only for a group
// of a single metal, since grams of gold and silver added together say nothing; any group index
// past the metals leaves it blank.
std::vector<std::string> subtotal_cells(const Sums& sum, size_t group, const std::string& currency)
{
    return {"",
            "Subtotal",
            number_text(sum.pieces),
            "",
            "",
            group < kMetalNames.size() ? fine_text(sum.fine_grams, group) : "",
            "",
            (sum.cost_estimated ? "≈" : "") + money(currency, sum.cost),
            "",
            sum.any_melt ? money(currency, sum.melt) : "—",
            sum.any_market ? money(currency, sum.market) : "—",
            money(currency, sum.insured),
            ""};
}

}  // namespace

// Without a ledger, costs are worked out from an empty archive and the rates in the inputs. A
// missing key returns early with its description in error; ok is set as the very last step.
ValuationContents valuation_contents(const ReportInputs& in, const ValuationBasis& basis, std::time_t now,
                                     const std::optional<LedgerRates>& ledger)
{
    static const DailyArchive no_archive;
    const DailyArchive& archive = ledger ? ledger->archive : no_archive;
    const ExchangeRates& cost_rates = ledger ? ledger->current : in.rates;
    ValuationContents out;
    if (auto missing = missing_key(in.items, {"name", "metal_type", "weight", "purity", "purchase_price"})) {
        out.error = *missing;
        return out;
    }
    out.as_of = format_local_time(now, "%Y-%m-%d %H:%M");
    const std::string today = format_local_time(now, kDatePattern);
    // One schedule per metal; where holdings name their locations, one per
    // location (then the holdings no location names), with its limit and policy.
    static const RecordList kNoLocations;
    const RecordList& locations = in.locations ? *in.locations : kNoLocations;
    // One holding with a location id switches the whole report to locations, even if the list
    // doesn't know that id.
    const bool by_location = !locations.empty() && std::any_of(in.items.begin(), in.items.end(), [](const JsonValue& item) {
        return location_id_of(item).has_value();
    });
    // Three locations make four groups, the last, at index 3, for holdings without a known
    // location.
    const size_t group_count = by_location ? locations.size() + 1 : 6;
    std::vector<Sums> sums(group_count);
    std::vector<std::vector<ValuationRow>> rows(group_count);
    // Kept apart from sums because a location's group can mix metals, while the totals list each
    // metal by itself.
    std::array<double, 5> fine_by_metal{};
    for (const JsonValue& item : in.items) {
        const size_t metal_group = group_of(item);
        size_t group = metal_group;
        const auto kept_at = location_id_of(item);
        // The place of its location in the list; the list's size for none.
        const size_t kept_place =
            (kept_at ? location_index(locations, *kept_at) : std::nullopt).value_or(locations.size());
        // An id that isn't in the list gives the same place as no id at all, so its holding still
        // appears.
        if (by_location)
            group = kept_place;
        const ItemValuation v = value_item(item, in.prices, in.currency, in.rates);
        const std::optional<double> market = market_value(item, v.quantity, in.currency, in.rates);
        // Only a metal with a complete valuation has a melt value. For any other holding v.value
        // must not be taken for one: it adds nothing to the melt sum and its row shows a dash.
        const bool metal = v.metal.has_value() && v.complete;
        const double melt = metal ? v.value : 0.0;
        const double insured = insured_value(v, market);
        // Cost as paid: the ledger's, dealer fee included.
        const DatedAmount paid = purchase_cost(item, 1.0, archive, in.currency, cost_rates);
        Sums& sum = sums[group];
        sum.pieces = sum.pieces + v.quantity;
        sum.fine_grams += v.pure_grams;
        if (metal_group < fine_by_metal.size())
            fine_by_metal[metal_group] += v.pure_grams;
        sum.cost += paid.amount;
        sum.cost_estimated = sum.cost_estimated || paid.estimated;
        sum.insured += insured;
        if (metal) {
            sum.melt += melt;
            sum.any_melt = true;
        }
        // Tests for presence, so a market value of 0 still counts as given.
        if (market) {
            sum.market += *market;
            sum.any_market = true;
            ++sum.with_market;
        }
        const GradingFields grading = grading_of(item);
        // Joins the parts that are there with single spaces: no service, a grade of MS65 and a
        // certificate number of 123 give MS65 123.
        std::string graded = grading.service;
        for (const std::string& part : {grading.grade, grading.cert_number})
            if (!part.empty())
                graded += (graded.empty() ? "" : " ") + part;
        const std::string bought_in = purchase_currency_of(item, in.currency);
        ValuationRow row;
        row.image = text_of(item, fields::image);
        row.metal = kGroupNames[metal_group];
        row.location = kept_place < locations.size() ? field_text(locations[kept_place].find("name")) : "—";
        row.obverse = picture_of_role(item, "obverse").value_or("");
        row.reverse = picture_of_role(item, "reverse").value_or("");
        row.name = text_of(item, fields::name);
        const std::string serial = item.contains("serial_number") ? field_text(item.find("serial_number")) : "";
        if (!serial.empty())
            row.name += " (S/N " + serial + ")";
        row.serial_number = serial.empty() ? "—" : serial;
        const std::string notes = text_of(item, fields::notes);
        row.notes = notes.empty() ? "—" : notes;
        row.pieces = number_text(v.quantity);
        row.weight = text_of(item, fields::weight) + " g";
        row.purity = text_of(item, fields::purity);
        row.fine_weight = metal_group < kMetalNames.size() ? fine_text(v.pure_grams, metal_group) : "—";
        row.purchase_date = item.contains("purchase_date") ? text_of(item, fields::purchase_date) : "Not specified";
        // The price of one piece in the currency it was bought in. The subtotal's cost is
        // converted and covers all pieces, so these cells don't add up to it.
        row.purchase_price = bought_in + " " + two_decimal(number_of(item, fields::purchase_price).as_double()) + " each";
        row.grading = graded.empty() ? "—" : graded;
        row.melt = metal ? money(in.currency, melt) : "—";
        row.market = market ? money(in.currency, *market) : "—";
        // Ten characters is the length of a YYYY-MM-DD date; a text of another length is not
        // printed as the day of the valuation.
        if (market && grading.valued_on.size() == 10)
            row.market += valuation_is_stale(item, today) ? " (⚠ valued " + grading.valued_on + ")"
                                                          : " (" + grading.valued_on + ")";
        row.insured = money(in.currency, insured);
        row.invoice = item.contains("invoice") ? base_name_of(item, fields::invoice) : "—";
        rows[group].push_back(std::move(row));
    }

    Sums all;
    for (size_t g = 0; g < rows.size(); ++g) {
        // An empty group has sums of zero, so leaving it out changes no total.
        if (rows[g].empty())
            continue;
        // A location passes kMetalNames.size() in place of its own index, which could otherwise be
        // taken for a metal's and print a mixed fine weight.
        if (by_location)
            out.groups.push_back({location_heading(locations, g), std::move(rows[g]),
                                  subtotal_cells(sums[g], kMetalNames.size(), in.currency)});
        else
            out.groups.push_back({kGroupNames[g], std::move(rows[g]), subtotal_cells(sums[g], g, in.currency)});
        all.pieces = all.pieces + sums[g].pieces;
        all.melt += sums[g].melt;
        all.market += sums[g].market;
        all.insured += sums[g].insured;
        all.cost += sums[g].cost;
        all.cost_estimated = all.cost_estimated || sums[g].cost_estimated;
        all.with_market += sums[g].with_market;
    }
    out.melt = all.melt;
    out.market = all.market;
    out.insured = all.insured;
    out.cost = all.cost;
    out.cost_estimated = all.cost_estimated;

    if (!basis.owner.empty())
        out.cover.push_back("Owner: " + basis.owner);
    // The terms further down speak of the prices and rates above them, so price_lines and
    // rate_lines belong here on the cover.
    out.cover.push_back("Valuation as of " + out.as_of + ", in " + in.currency);
    out.cover.insert(out.cover.end(), basis.price_lines.begin(), basis.price_lines.end());
    out.cover.insert(out.cover.end(), basis.rate_lines.begin(), basis.rate_lines.end());
    // The terms of each figure, so that none is read for another.
    out.terms.push_back("Melt value: the fine metal at the prices above. Market value: the value given to a graded "
                        "or collectible holding, converted at the rates above. Insured value: the higher of the two, "
                        "or the purchase cost where there is neither.");
    out.terms.push_back("Method: melt value = fine weight × the spot price of each metal above, at the time and from "
                        "the source given there, converted at the exchange rate of the day given above; market value "
                        "as the owner gave it, on the day given with it; insured value = the higher of the two for "
                        "each holding.");
    out.terms.push_back("Purchase cost: what was paid, dealer fees included, at the exchange rate of each purchase "
                        "day" + std::string(out.cost_estimated ? " (≈: estimated at the current rate where the daily "
                                                                 "prices have no rate for the day)"
                                                               : "") + ".");

    out.totals.emplace_back("Holdings", std::to_string(in.items.size()));
    out.totals.emplace_back("Pieces", number_text(all.pieces));
    // A metal with no fine weight gets no line; the index also chooses the unit in fine_text.
    for (size_t m = 0; m < kMetalNames.size(); ++m)
        if (!out.groups.empty() && fine_by_metal[m] > 0)
            out.totals.emplace_back(std::string("Fine ") + kMetalNames[m], fine_text(fine_by_metal[m], m));
    out.totals.emplace_back("Melt value", money(in.currency, all.melt));
    // Counts holdings, not pieces: "given for 2 of 5" tells the reader that three holdings are not
    // in this sum.
    out.totals.emplace_back("Market value (given for " + std::to_string(all.with_market) + " of " +
                                std::to_string(in.items.size()) + ")",
                            money(in.currency, all.market));
    out.totals.emplace_back("Insured value", money(in.currency, all.insured));
    out.totals.emplace_back("Purchase cost", (all.cost_estimated ? "≈" : "") + money(in.currency, all.cost));
    out.ok = true;
    return out;
}

}  // namespace velmora
