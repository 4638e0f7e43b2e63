// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/ecb_rates.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "prices/price_bounds.h"
#include "files/local_time.h"
#include "files/xml_walk.h"

namespace velmora {
namespace {

// Envelope > Cube > Cube(time) > Cube(currency): nothing deeper belongs.
constexpr int kMaxDepth = 8;

// Takes the whole text or nothing: "1.08x" stops before the end and is refused, as is an empty
// text. from_chars also reads "inf" and "nan", and a NaN would pass the comparison with 0, hence
// the finiteness test.
std::optional<double> positive_number(const char* text)
{
    const char* end = text + std::strlen(text);
    double value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// The days and their rates per euro, each Cube of a day holding its currencies.
class EcbWalk final : public XmlWalk {
public:
    EcbWalk()
        : XmlWalk({kMaxDepth, "the XML is nested deeper than reference rates are",
                   "the XML declares a document type, which reference rates never do",
                   "the XML declares an entity, which reference rates never do"})
    {
    }
    // In document order; a rate is added to the last day here, so a day's Cube has to come before
    // its currencies.
    std::vector<EcbDay> days;

protected:
    void start(std::string_view name, const char** attributes) override
    {
        if (name != "Cube")
            return;
        if (const char* day = xml_attribute(attributes, "time")) {
            if (!is_calendar_date(day))
                return refuse("'" + std::string(day) + "' is not a day");
            days.push_back({day, {}});
            return;
        }
        const char* currency = xml_attribute(attributes, "currency");
        const char* rate = xml_attribute(attributes, "rate");
        // The outer Cube that only wraps the days has neither attribute and is passed over.
        if (!currency && !rate)
            return;
        // Half a pair is refused as well as a rate that comes before the first day.
        if (!currency || !rate || days.empty())
            return refuse("a rate stands outside a day");
        const auto value = positive_number(rate);
        if (!value)
            return refuse("the rate '" + std::string(rate) + "' of " + currency + " is not a positive number");
        // A currency listed twice in a day keeps its later rate.
        days.back().per_euro[currency] = *value;
    }
};

}  // namespace

std::string ecb_base_url() { return configured_url("VELMORA_ECB_URL", kDefaultEcbUrl); }

EcbRates read_ecb_xml(std::string_view xml)
{
    EcbRates rates;
    if (xml.size() > kMaxEcbBytes) {
        rates.error = "the reference rates are larger than " + std::to_string(kMaxEcbBytes / (1024 * 1024)) + " MiB";
        return rates;
    }
    EcbWalk reading;
    if (std::string error = reading.read(xml, "the reference rates"); !error.empty()) {
        rates.error = std::move(error);
        return rates;
    }
    // Readable XML without a day counts as a failure, so an ok result holds at least one day.
    if (reading.days.empty()) {
        rates.error = "the reference rates hold no day";
        return rates;
    }
    rates.ok = true;
    rates.days = std::move(reading.days);
    return rates;
}

std::optional<ExchangeRates> dollar_rates(const EcbDay& day, std::string& error)
{
    const auto dollar = day.per_euro.find("USD");
    if (dollar == day.per_euro.end()) {
        error = "the reference rates of " + day.day + " have no US dollar";
        return std::nullopt;
    }
    ExchangeRates rates;
    rates["USD"] = 1.0;
    rates["EUR"] = 1.0 / dollar->second;
    for (const char* code : kCurrencyCodes) {
        // USD and EUR are already set; the dollar's own rate is the divisor, and the euro is the
        // base the others are quoted against.
        if (rates.count(code))
            continue;
        const auto found = day.per_euro.find(code);
        if (found == day.per_euro.end()) {
            error = "the reference rates of " + day.day + " have no " + code;
            return std::nullopt;
        }
        rates[code] = found->second / dollar->second;
    }
    // Dividing two positive numbers can still overflow to infinity or underflow to 0, so the
    // results are checked again.
    for (const auto& [code, rate] : rates) {
        if (!std::isfinite(rate) || rate <= 0) {
            error = "the reference rates of " + day.day + " give no usable rate of " + code;
            return std::nullopt;
        }
        if (!rate_in_range(code, rate)) {
            error = "the reference rates of " + day.day + " give " + rate_out_of_range_text(code, rate);
            return std::nullopt;
        }
    }
    return rates;
}

EcbClient::EcbClient(std::string base_url, HttpTimeouts timeouts)
    : base_url_(std::move(base_url)), timeouts_(timeouts), http_("Velmora")
{
}

EcbRates EcbClient::fetch(const char* file)
{
    EcbRates rates;
    const HttpAnswer answer = http_.get(base_url_ + "/" + file, kMaxEcbBytes, timeouts_, deadline_);
    // Kept before the answer is judged, so failed requests are timed too.
    last_millis_ = answer.millis;
    if (!answer.ok) {
        // Status 0 means there is no HTTP status to report, so the client's own error is shown;
        // otherwise the text reads like "HTTP 503 Service Unavailable", without the reason when it
        // is empty.
        rates.error = "ECB: " + (answer.status == 0 ? answer.error
                                                    : "HTTP " + std::to_string(answer.status) +
                                                          (answer.reason.empty() ? "" : " " + answer.reason));
        return rates;
    }
    rates = read_ecb_xml(answer.body);
    if (!rates.ok)
        rates.error = "ECB: " + rates.error;
    return rates;
}

}  // namespace velmora
