#pragma once

#include <vector>

#include "platform/InterfaceTable.h"
#include "platform/linux/InterfaceLinks.h"

namespace minzaro {

// The kernel's network interfaces with their byte counters, read through rtnetlink.
class LinuxInterfaceTable : public InterfaceTable {
public:
    [[nodiscard]] bool read(std::vector<InterfaceRow>& rows) override;
    [[nodiscard]] bool readByName(std::string_view name, InterfaceRow& row) override;

private:
    InterfaceLinks links_;
    std::vector<int> indexes_;  // the kernel's index of each row read, kept for its storage
};

}  // namespace minzaro
