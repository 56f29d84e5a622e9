#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/SettingsStore.h"
#include "platform/linux/settings/SettingsFileText.h"

namespace minzaro::test {

// The settings store as the program's own behaves, on a file held in memory: `values`
// is what the file holds. A test may turn the file unreadable or unwritable; the store
// then never throws: reads give the values last read (none before the first read),
// writes are kept and reach the file once it reads and writes again, a file that could
// not be read is never overwritten, and each new problem is told once by takeProblem().
// The real store waits a second before it tries a broken file again; here the next
// access tries, as the tests' ticks stand for seconds.
class FakeSettings : public SettingsStore {
public:
    std::string read(std::string_view name) override { return find(name).value_or(std::string()); }

    std::optional<std::string> find(std::string_view name) override {
        ++reads;
        look();
        if (const std::string* value = pendingValue(name)) return *value;
        const auto it = lastRead_.find(std::string(name));
        if (it == lastRead_.end()) return std::nullopt;
        return it->second;
    }

    void write(const std::vector<std::pair<std::string, std::string>>& pairs) override {
        ++accesses;
        look();
        for (const auto& [name, value] : pairs) {
            writes.push_back(name);
            // The real store measures the value as stored too; the fuzz build has no
            // file text to measure with.
            if (value.size() > valueLimit) {
                refusedProblem_.set("Der Wert für „" + name + "“ ist zu lang.");
                continue;
            }
            keep(name, value);
        }
        flush();
    }
    using SettingsStore::write;

    std::string takeProblem() override {
        for (Problem* problem : {&readProblem_, &writeProblem_, &refusedProblem_}) {
            if (problem->text.empty() || problem->told) continue;
            problem->told = true;
            return problem->text;
        }
        return {};
    }

    // What the file holds now.
    [[nodiscard]] std::string value(const std::string& name) const {
        const auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    }

    std::map<std::string, std::string> values;  // the file
    // The real store refuses what would make the file larger than it reads; a test may
    // meet that bound with a smaller file.
    std::size_t valueLimit = SettingsFileText::kValueLimit;
    bool readable = true;
    bool writable = true;
    std::vector<std::string> writes;  // names in the order the program wrote them
    int accesses = 0;                 // writes asked for
    int reads = 0;
    // Runs as a write reaches the file, before anything is stored: a test looks at what
    // the file holds at that moment (the program could die there).
    std::function<void(const std::vector<std::pair<std::string, std::string>>&)> beforeWrite;

private:
    struct Problem {
        std::string text;
        bool told = false;
        void set(std::string newText) {
            if (newText == text) return;
            text = std::move(newText);
            told = false;
        }
    };

    // Every access sees the file as it is now, as the real store does after a hand edit.
    void look() {
        if (!readable) {
            readProblem_.set("Die Einstellungsdatei ist nicht lesbar.");
            return;
        }
        readProblem_.set({});
        lastRead_ = values;
        flush();
    }

    void flush() {
        if (pending_.empty() || !readable) return;
        if (!writable) {
            writeProblem_.set("Die Einstellungsdatei kann nicht geschrieben werden.");
            return;
        }
        if (beforeWrite) beforeWrite(pending_);
        for (const auto& [name, value] : pending_)
            values[name] = value;
        lastRead_ = values;
        pending_.clear();
        writeProblem_.set({});
    }

    [[nodiscard]] const std::string* pendingValue(std::string_view name) const {
        for (const auto& [pendingName, value] : pending_)
            if (pendingName == name) return &value;
        return nullptr;
    }

    // A value already in the file, or already waiting, adds nothing to write.
    void keep(const std::string& name, const std::string& value) {
        if (const std::string* pending = pendingValue(name)) {
            if (*pending != value)
                for (auto& [pendingName, pendingValue] : pending_)
                    if (pendingName == name) pendingValue = value;
            return;
        }
        const auto stored = lastRead_.find(name);
        if (stored != lastRead_.end() && stored->second == value) return;
        pending_.emplace_back(name, value);
    }

    std::map<std::string, std::string> lastRead_;
    std::vector<std::pair<std::string, std::string>> pending_;  // not in the file yet, in order
    Problem readProblem_;
    Problem writeProblem_;
    Problem refusedProblem_;
};

}  // namespace minzaro::test
