/*
 * Answers from fields the test sets; failing makes only the count throw, while proxyCheck() goes
 * on answering.
 */
#pragma once

#include "platform/ConnectionSource.h"

namespace minzaro::test {

class FakeConnection : public ConnectionSource {
public:
    int countDialConnections() override {
        if (failing) throw ERasError("failing");
        return dialConnections;
    }
    bool proxyCheck() override { return proxy; }

    int dialConnections = 0;
    bool proxy = false;
    bool failing = false;
};

}  // namespace minzaro::test
