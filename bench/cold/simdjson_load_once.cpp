// SPDX-License-Identifier: GPL-3.0-or-later
// The peer of the collection's load: simdjson reads the collection file in
// the working directory, parses it into its DOM and walks every record's
// members (each text's bytes and each number touched once), in a fresh
// process. Prints the milliseconds, as load_once does.
#include <simdjson.h>

#include <chrono>
#include <cstdio>

int main()
{
    const auto start = std::chrono::steady_clock::now();
    simdjson::padded_string text;
    if (simdjson::padded_string::load("bullion_collection.json").get(text)) {
        std::fprintf(stderr, "cannot read bullion_collection.json\n");
        return 1;
    }
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text).get(root)) {
        std::fprintf(stderr, "cannot parse bullion_collection.json\n");
        return 1;
    }
    size_t touched = 0;
    size_t records = 0;
    for (simdjson::dom::element record : root.get_array()) {
        ++records;
        for (auto [key, value] : record.get_object()) {
            touched += key.size();
            if (value.is_string())
                touched += std::string_view(value.get_string()).size();
            else if (value.is_int64())
                touched += static_cast<size_t>(int64_t(value.get_int64()) & 1);
            else if (value.is_double())
                touched += double(value.get_double()) > 0;
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f %zu %zu\n", ms, records, touched);
    return 0;
}
