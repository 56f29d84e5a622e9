#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace minzaro {

// One network interface as the traffic meter sees it. The counters are taken
// modulo 2^32, so the meter's 32-bit wrap arithmetic holds.
struct InterfaceRow {
    std::string name;
    std::uint32_t physAddrLen = 0;  // 0 for the loopback and for point-to-point links
    std::uint32_t inOctets = 0;
    std::uint32_t outOctets = 0;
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
