/*
 * Appends a line to the common text block and records where it ends.
 */
#include "model/LineStore.h"

#include <limits>
#include <stdexcept>

namespace minzaro {

LineStore::Id LineStore::add(std::string_view line) {
    constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
    // Checked before anything changes; subtracting keeps a huge line's size from wrapping the sum.
    if (line.size() > kMost - text_.size() || ends_.size() >= kMost)
        throw std::length_error("Das Protokoll ist zu groß für den Speicher.");
    text_ += line;
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    return static_cast<Id>(ends_.size() - 1);
}

}  // namespace minzaro
