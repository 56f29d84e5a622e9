#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace minzaro {

// One network interface as the traffic meter sees it. The byte counters are the
// kernel's 64-bit ones: their low 32 bits wrap as a 32-bit counter would, while
// the whole value tells such a wrap from a counter that started again.
struct InterfaceRow {
    std::string name;
    std::uint32_t physAddrLen = 0;  // 0 for the loopback and for point-to-point links
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
    // The kernel's index of the interface: a link that is taken away and made again
    // under the same name gets a new one.
    int index = 0;
    // A dial-up link that is up: the link whose traffic the user pays for.
    bool dialLink = false;
};

// The kernel's interfaces in the order of their index.
class InterfaceTable {
public:
    virtual ~InterfaceTable() = default;
    // Fills rows (reusing its storage); false when the table cannot be read.
    [[nodiscard]] virtual bool read(std::vector<InterfaceRow>& rows) = 0;
    // Reads one interface by name; false when it is absent or cannot be read.
    [[nodiscard]] virtual bool readByName(std::string_view name, InterfaceRow& row) = 0;
};

}  // namespace minzaro
