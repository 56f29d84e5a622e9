#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace minzaro {

// The program's settings: named string values. A value never written reads as
// the empty text. Each call is one access that sees the store as it is now. When
// the store can be written at all, a write is in it before the call returns: safe
// from the program's end or crash at once, from a power cut within a minute.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    [[nodiscard]] virtual std::string read(std::string_view name) = 0;
    // The value as read, or none when it was never written: for the values whose
    // empty text means something other than their default.
    [[nodiscard]] virtual std::optional<std::string> find(std::string_view name) = 0;
    // Writes the values in one access, in the order given.
    virtual void write(const std::vector<std::pair<std::string, std::string>>& values) = 0;

    // A problem with the store that has not been told yet (a file that cannot be read
    // or written, a value refused): each new problem once, then the empty text. Reads
    // and writes go on meanwhile, with the values last read and those written since.
    [[nodiscard]] virtual std::string takeProblem() { return {}; }

    // While written values wait because another program had the file open: how soon a
    // read or a write of the store tries them again. Nothing while none waits so.
    [[nodiscard]] virtual std::optional<std::chrono::milliseconds> untilBusyRetry() {
        return std::nullopt;
    }

    void write(std::string name, std::string value) {
        write({{std::move(name), std::move(value)}});
    }
};

}  // namespace minzaro
