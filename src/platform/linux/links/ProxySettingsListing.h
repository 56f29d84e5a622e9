#pragma once

#include <string_view>

namespace minzaro {

// What the desktop's settings tool lists for the proxy schema and its children, one
// setting a line: "org.gnome.system.proxy mode 'manual'". A proxy is in use when the
// mode is "manual" and the HTTP host is not empty.
[[nodiscard]] bool listingShowsManualHttpProxy(std::string_view listing);

}  // namespace minzaro
