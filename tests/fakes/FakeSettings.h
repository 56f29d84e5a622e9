#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/SettingsStore.h"

namespace minzaro::test {

class FakeSettings : public SettingsStore {
public:
    std::string read(std::string_view name) override {
        ++reads;
        if (failReads) throw std::runtime_error("settings unreadable");
        const auto it = values.find(std::string(name));
        return it == values.end() ? std::string() : it->second;
    }
    void write(const std::vector<std::pair<std::string, std::string>>& pairs) override {
        if (beforeWrite) beforeWrite(pairs);
        if (failWrites) throw std::runtime_error("settings not writable");
        ++accesses;
        for (const auto& [name, value] : pairs) {
            values[name] = value;
            writes.push_back(name);
        }
    }
    using SettingsStore::write;

    [[nodiscard]] std::string value(const std::string& name) const {
        const auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    }

    std::map<std::string, std::string> values;
    std::vector<std::string> writes;  // names in the order written
    int accesses = 0;
    int reads = 0;
    bool failReads = false;
    bool failWrites = false;
    // Runs as a write begins, before anything is stored: a test looks at what is
    // stored at that moment (the program could die there), or makes the write throw.
    std::function<void(const std::vector<std::pair<std::string, std::string>>&)> beforeWrite;
};

}  // namespace minzaro::test
