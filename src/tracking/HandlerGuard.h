#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/UserInterface.h"

namespace minzaro {

// The program's standard error display. An exception that leaves a handler ends
// that handler and is shown in an error box; it never reaches the event loop.
// A handler that fails the same way at every tick shows its box once, until it
// has run cleanly again.
class HandlerGuard {
public:
    explicit HandlerGuard(UserInterface& ui) : ui_(ui) {}

    void run(std::string_view handlerName, const std::function<void()>& handler);

    // Runs a handler that returns its failure as a text instead of throwing it: an empty
    // text is a clean run, any other is shown as a thrown one would be.
    void runReporting(std::string_view handlerName, const std::function<std::string()>& handler);

private:
    void succeeded(std::string_view handlerName);
    void failed(std::string_view handlerName, const std::string& text);

    UserInterface& ui_;
    std::map<std::string, std::string, std::less<>> lastError_;
};

}  // namespace minzaro
