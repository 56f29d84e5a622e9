#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace minzaro {

// What the desktop's settings tool lists for the proxy schema and its children, one
// setting a line: "org.gnome.system.proxy mode 'manual'". A proxy is in use when the
// mode is "manual" and the HTTP host is not empty.
[[nodiscard]] bool listingShowsManualHttpProxy(std::string_view listing);

// A string as the tool writes it: in single or double quotes, with backslash escapes.
// Nothing when the text is no such string.
[[nodiscard]] std::optional<std::string> quotedString(std::string_view text);

}  // namespace minzaro
