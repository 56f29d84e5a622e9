#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace minzaro {

// One network interface as the kernel reports it. The name is valid only
// during the visit that receives it.
struct LinkInfo {
    int index = 0;
    std::uint16_t type = 0;   // ARPHRD_*
    std::uint32_t flags = 0;  // IFF_*
    std::string_view name;
    std::uint32_t addrLen = 0;  // length of the hardware address, 0 when it has none
    std::uint64_t rxBytes = 0;
    std::uint64_t txBytes = 0;
};

// The kernel's list of network interfaces through rtnetlink. The socket and the
// receive buffer are kept for the object's life, so a read allocates nothing.
// A socket that failed once is closed and opened again at the next read.
class InterfaceLinks {
public:
    using Visit = std::function<void(const LinkInfo&)>;

    InterfaceLinks();
    ~InterfaceLinks();
    InterfaceLinks(const InterfaceLinks&) = delete;
    InterfaceLinks& operator=(const InterfaceLinks&) = delete;

    // Visits every interface; false when the list cannot be read.
    [[nodiscard]] bool forEach(const Visit& visit);
    // Visits the interface of that name; false when it is absent or cannot be read.
    [[nodiscard]] bool byName(std::string_view name, const Visit& visit);

private:
    [[nodiscard]] bool ensureOpen();
    void close();
    [[nodiscard]] bool request(std::uint16_t flags, std::string_view name);
    [[nodiscard]] bool receive(const Visit& visit, bool dump);
    [[nodiscard]] bool handle(const char* message, std::uint32_t length, const Visit& visit,
                              bool& done, bool& found);

    int fd_ = -1;
    std::uint32_t sequence_ = 0;
    std::vector<char> buffer_;
};

}  // namespace minzaro
