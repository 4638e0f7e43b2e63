// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prices/currency.h"
#include "prices/http_get.h"

namespace velmora {

// The euro reference rates of the European Central Bank: keyless, one set
// per working day, published for information.
inline constexpr const char* kDefaultEcbUrl = "https://www.ecb.europa.eu/stats/eurofxref";
inline constexpr const char* kEcbDaily = "eurofxref-daily.xml";
inline constexpr const char* kEcb90Days = "eurofxref-hist-90d.xml";
inline constexpr const char* kEcbSince1999 = "eurofxref-hist.xml";

// VELMORA_ECB_URL when set (tests, proxies), else the bank's own address.
std::string ecb_base_url();

// One working day: units of each currency per euro.
struct EcbDay {
    std::string day;  // "YYYY-MM-DD"
    std::map<std::string, double> per_euro;
};

struct EcbRates {
    bool ok = false;
    std::vector<EcbDay> days;  // as the file has them, newest first
    std::string error;
};

// The whole history is a few MB; nothing the bank sends is near this.
inline constexpr size_t kMaxEcbBytes = 32 * 1024 * 1024;

// Reads the bank's XML with expat. A document type, any entity, nesting
// deeper than the format's, a text over kMaxEcbBytes, a day or rate that is
// not one: the whole file is refused with the reason.
EcbRates read_ecb_xml(std::string_view xml);

// Units of each of the five currencies per US dollar on a day: the bank's
// rate of the currency over its rate of the dollar (EUR: 1 over the dollar's).
// None when the day lacks the dollar or one of the others.
std::optional<ExchangeRates> dollar_rates(const EcbDay& day, std::string& error);

class EcbClient {
public:
    explicit EcbClient(std::string base_url, HttpTimeouts timeouts = {});
    // file: kEcbDaily, kEcb90Days or kEcbSince1999.
    EcbRates fetch(const char* file);
    void set_deadline(Deadline deadline) { deadline_ = deadline; }
    long last_millis() const { return last_millis_; }

private:
    std::string base_url_;
    HttpTimeouts timeouts_;
    Deadline deadline_;
    long last_millis_ = 0;
    HttpGet http_;
};

}  // namespace velmora
