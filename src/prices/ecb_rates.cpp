// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/ecb_rates.h"

#include <expat.h>

#include <charconv>
#include <cmath>
#include <cstring>

#include "prices/price_bounds.h"
#include "files/local_time.h"

namespace velmora {
namespace {

// Envelope > Cube > Cube(time) > Cube(currency): nothing deeper belongs.
constexpr int kMaxDepth = 8;

// Reads euro-based reference rates from XML and turns one day of them into units per US dollar.
// The expat callbacks share one Reading through the user pointer: on_start fills in days and rates
// in document order, and a refusal records its reason and stops the parser. read_ecb_xml owns that
// parser and hands the days over only when no error was recorded. dollar_rates works on a single
// day of the result, and EcbClient::fetch joins the download to the reader, putting "ECB: " before
// the error of either.
struct Reading {
    XML_Parser parser = nullptr;
    int depth = 0;
    std::vector<EcbDay> days;
    std::string error;

    void refuse(std::string why)
    {
        // The first reason is kept, because expat may still deliver a callback after it has been
        // told to stop.
        if (error.empty())
            error = std::move(why);
        // XML_FALSE makes the stop final rather than a pause, so XML_Parse returns an error
        // status.
        XML_StopParser(parser, XML_FALSE);
    }
};

// The parser is created without namespace handling, so names arrive with their prefix: "x:Cube"
// gives "Cube". The view points into expat's string and must not outlive the callback.
std::string_view local_name(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

const char* attribute(const char** attributes, const char* wanted)
{
    // Expat passes names and values in turn and ends the list with a null, hence the step of two.
    for (size_t i = 0; attributes[i]; i += 2)
        if (std::strcmp(attributes[i], wanted) == 0)
            return attributes[i + 1];
    return nullptr;
}

std::optional<double> positive_number(const char* text)
{
    const char* end = text + std::strlen(text);
    double value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    // The whole text must be one number: "1.08x" stops early and is refused, as is an empty text.
    // from_chars accepts "inf" and "nan", so the finite check is needed as well. It ignores the
    // locale, so the decimal sign is a point everywhere.
    if (error != std::errc() || stop != end || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

void on_start(void* user, const char* name, const char** attributes)
{
    auto* reading = static_cast<Reading*>(user);
    if (++reading->depth > kMaxDepth)
        return reading->refuse("the XML is nested deeper than reference rates are");
    if (local_name(name) != "Cube")
        return;
    // A Cube with a time opens a new day, and the rates that follow belong to it until the next
    // one. Its other attributes are not read.
    if (const char* day = attribute(attributes, "time")) {
        if (!is_calendar_date(day))
            return reading->refuse("'" + std::string(day) + "' is not a day");
        reading->days.push_back({day, {}});
        return;
    }
    const char* currency = attribute(attributes, "currency");
    const char* rate = attribute(attributes, "rate");
    // The outer Cube that only wraps the days has neither attribute and is passed over.
    if (!currency && !rate)
        return;
    if (!currency || !rate || reading->days.empty())
        return reading->refuse("a rate stands outside a day");
    const auto value = positive_number(rate);
    if (!value)
        return reading->refuse("the rate '" + std::string(rate) + "' of " + currency + " is not a positive number");
    // A currency listed twice in one day keeps its last rate.
    reading->days.back().per_euro[currency] = *value;
}

void on_end(void* user, const char*) { --static_cast<Reading*>(user)->depth; }

// Expat calls this before it parses the internal subset, so the reading is stopped ahead of the
// declarations inside.
void on_doctype(void* user, const char*, const char*, const char*, int)
{
    static_cast<Reading*>(user)->refuse("the XML declares a document type, which reference rates never do");
}

void on_entity(void* user, const char*, int, const char*, int, const char*, const char*, const char*, const char*)
{
    static_cast<Reading*>(user)->refuse("the XML declares an entity, which reference rates never do");
}

}  // namespace

std::string ecb_base_url() { return configured_url("VELMORA_ECB_URL", kDefaultEcbUrl); }

EcbRates read_ecb_xml(std::string_view xml)
{
    EcbRates rates;
    // This check must come before the parse, which takes the length as an int: 32 MiB is 33554432
    // and fits.
    if (xml.size() > kMaxEcbBytes) {
        rates.error = "the reference rates are larger than " + std::to_string(kMaxEcbBytes / (1024 * 1024)) + " MiB";
        return rates;
    }
    Reading reading;
    reading.parser = XML_ParserCreate(nullptr);
    if (!reading.parser) {
        rates.error = "the XML reader could not start";
        return rates;
    }
    XML_SetUserData(reading.parser, &reading);
    XML_SetElementHandler(reading.parser, on_start, on_end);
    XML_SetStartDoctypeDeclHandler(reading.parser, on_doctype);
    XML_SetEntityDeclHandler(reading.parser, on_entity);
    // No external entity is ever fetched or read.
    XML_SetParamEntityParsing(reading.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    // The text goes in as one final piece, so a document cut short is an error and not a wait for
    // more.
    const auto status = XML_Parse(reading.parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE);
    // A refusal also ends in an error status; its own reason is more exact than expat's and is
    // left alone.
    if (status != XML_STATUS_OK && reading.error.empty())
        reading.error = "the reference rates are not well-formed XML: " +
                        std::string(XML_ErrorString(XML_GetErrorCode(reading.parser))) + " at line " +
                        std::to_string(XML_GetCurrentLineNumber(reading.parser));
    // The error text and the line number are read from the parser, so it can be freed only after
    // them.
    XML_ParserFree(reading.parser);
    if (!reading.error.empty()) {
        rates.error = std::move(reading.error);
        return rates;
    }
    // Well-formed XML without a single day is an error, so ok guarantees that days.front() exists.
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
    // The euro is the base of the bank's table, so its rate is the inverse of the dollar's. With
    // 1.25 dollars per euro, EUR is 0.8, and a GBP rate of 0.85 becomes 0.85 / 1.25 = 0.68.
    rates["EUR"] = 1.0 / dollar->second;
    for (const char* code : kCurrencyCodes) {
        if (rates.count(code))
            continue;
        const auto found = day.per_euro.find(code);
        if (found == day.per_euro.end()) {
            error = "the reference rates of " + day.day + " have no " + code;
            return std::nullopt;
        }
        rates[code] = found->second / dollar->second;
    }
    for (const auto& [code, rate] : rates) {
        // Two positive finite rates can still divide to infinity or to zero when they lie far
        // enough apart.
        if (!std::isfinite(rate) || rate <= 0) {
            error = "the reference rates of " + day.day + " give no usable rate of " + code;
            return std::nullopt;
        }
        if (!rate_in_range(code, rate)) {
            // ecb_rates looks for " is outside " in this error to tell a range failure from the
            // others, so the wording matters there.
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
    // Taken before the outcome is checked, so a failed request has its duration recorded too.
    last_millis_ = answer.millis;
    if (!answer.ok) {
        // Status 0 means no usable response, and the transport's or the size's text is used.
        // Otherwise the status is named, as in "ECB: HTTP 404 Not Found".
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
