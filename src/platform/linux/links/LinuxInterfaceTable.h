#pragma once

#include <vector>

#include "platform/InterfaceTable.h"
#include "platform/SettingsStore.h"
#include "platform/linux/links/ConnectionPatterns.h"
#include "platform/linux/links/InterfaceLinks.h"

namespace minzaro {

// The kernel's network interfaces with their byte counters, read through rtnetlink.
// A row is a dial-up link by the rule the connection state uses: a PPP link, or one
// named by the settings value "dfue", or one NetworkManager calls metered, that is up.
class LinuxInterfaceTable : public InterfaceTable {
public:
    LinuxInterfaceTable() = default;  // only PPP links are dial-up links
    explicit LinuxInterfaceTable(SettingsStore& settings, const MeteredLinks* metered = nullptr)
        : settings_(&settings), metered_(metered) {}

    [[nodiscard]] bool read(std::vector<InterfaceRow>& rows) override;
    [[nodiscard]] bool readByName(std::string_view name, InterfaceRow& row) override;

private:
    void fill(InterfaceRow& row, const LinkInfo& link) const;
    void followPatterns();

    SettingsStore* settings_ = nullptr;
    const MeteredLinks* metered_ = nullptr;
    ConnectionPatterns patterns_;
    InterfaceLinks links_;
    std::vector<int> indexes_;  // the kernel's index of each row read, kept for its storage
};

}  // namespace minzaro
