#include "platform/linux/links/ProxySettingsListing.h"

namespace minzaro {

namespace {

// The tool quotes every string, in single quotes or, when it holds one, in double
// quotes; only the empty string is the quotes alone. The mode is one of a few names.
bool isString(std::string_view value, std::string_view text) {
    return value.size() == text.size() + 2 && (value.front() == '\'' || value.front() == '"') &&
           value.back() == value.front() && value.substr(1, text.size()) == text;
}

}  // namespace

bool listingShowsManualHttpProxy(std::string_view listing) {
    bool manual = false;
    bool httpHost = false;
    while (!listing.empty()) {
        const std::size_t end = listing.find('\n');
        const std::string_view line = listing.substr(0, end);
        listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
        // "schema key value", the value as the tool writes it.
        const std::size_t keyStart = line.find(' ');
        const std::size_t valueStart =
            keyStart == std::string_view::npos ? keyStart : line.find(' ', keyStart + 1);
        if (valueStart == std::string_view::npos) continue;
        const std::string_view schemaAndKey = line.substr(0, valueStart);
        const std::string_view value = line.substr(valueStart + 1);
        if (schemaAndKey == "org.gnome.system.proxy mode")
            manual = isString(value, "manual");
        else if (schemaAndKey == "org.gnome.system.proxy.http host")
            httpHost = value.size() > 2;  // more than the quotes
    }
    return manual && httpHost;
}

}  // namespace minzaro
