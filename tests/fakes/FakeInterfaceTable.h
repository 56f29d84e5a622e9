/*
 * Serves interface rows the test fills in, either all as a copy or the first one with a given
 * name.
 */
#pragma once

#include <vector>

#include "platform/InterfaceTable.h"

namespace minzaro::test {

class FakeInterfaceTable : public InterfaceTable {
public:
    bool read(std::vector<InterfaceRow>& out) override {
        ++readCount;
        // A failed read still counts and leaves the caller's rows untouched.
        if (failing) return false;
        out = rows;
        return true;
    }
    bool readByName(std::string_view name, InterfaceRow& row) override {
        if (failing) return false;
        for (const auto& r : rows) {
            if (r.name == name) {
                row = r;
                return true;
            }
        }
        return false;
    }

    std::vector<InterfaceRow> rows;
    bool failing = false;
    int readCount = 0;
};

}  // namespace minzaro::test
