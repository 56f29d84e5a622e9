#include "platform/linux/links/LinuxInterfaceTable.h"

#include <net/if_arp.h>

#include <cstddef>
#include <utility>

#include "platform/SettingsAccess.h"

namespace minzaro {

void LinuxInterfaceTable::fill(InterfaceRow& row, const LinkInfo& link) const {
    row.name.assign(link.name);
    // The loopback's all-zero address is no adapter's: the first row with an
    // address must be a real one.
    row.physAddrLen = link.type == ARPHRD_LOOPBACK ? 0 : link.addrLen;
    row.inOctets = link.rxBytes;
    row.outOctets = link.txBytes;
    row.index = link.index;
    row.dialLink = isDialLink({link.name, link.type, link.flags}, patterns_, metered_);
}

// The store answers from its cache, so asking at every read costs no file access.
void LinuxInterfaceTable::followPatterns() {
    if (settings_ == nullptr) return;
    const std::string text = settings::read(*settings_, settings::kConnectionInterfaces);
    if (text != patterns_.text()) patterns_ = ConnectionPatterns(text);
}

bool LinuxInterfaceTable::read(std::vector<InterfaceRow>& rows) {
    followPatterns();
    std::size_t count = 0;
    indexes_.clear();
    const bool ok = links_.forEach([&](const LinkInfo& link) {
        if (count == rows.size()) rows.emplace_back();
        fill(rows[count], link);
        indexes_.push_back(link.index);
        ++count;
    });
    if (!ok) return false;
    rows.resize(count);
    // Kernels that dump in hash order need this; in index order it is one pass.
    for (std::size_t i = 1; i < count; ++i) {
        for (std::size_t j = i; j > 0 && indexes_[j - 1] > indexes_[j]; --j) {
            std::swap(indexes_[j - 1], indexes_[j]);
            std::swap(rows[j - 1], rows[j]);
        }
    }
    return true;
}

bool LinuxInterfaceTable::readByName(std::string_view name, InterfaceRow& row) {
    followPatterns();
    return links_.byName(name, [&](const LinkInfo& link) { fill(row, link); });
}

}  // namespace minzaro
