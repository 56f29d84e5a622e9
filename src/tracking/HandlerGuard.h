#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/UserInterface.h"

namespace minzaro {

// The program's standard error display. An exception that leaves a handler ends
// that handler and is shown in an error box; it never reaches the event loop.
// A handler that fails the same way at every tick shows its box once, until it
// has run cleanly again.
class HandlerGuard {
public:
    explicit HandlerGuard(UserInterface& ui) : ui_(ui) {}

    void run(const std::string& handlerName, const std::function<void()>& handler);

private:
    void report(const std::string& handlerName, const std::string& text);

    UserInterface& ui_;
    std::map<std::string, std::string> lastError_;
};

}  // namespace minzaro
