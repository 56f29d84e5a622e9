#include "tracking/HandlerGuard.h"

#include <exception>

namespace minzaro {

void HandlerGuard::run(std::string_view handlerName, const std::function<void()>& handler) {
    try {
        handler();
        if (!lastError_.empty()) {
            if (const auto it = lastError_.find(handlerName); it != lastError_.end())
                lastError_.erase(it);
        }
    } catch (const std::exception& e) {
        report(handlerName, e.what());
    } catch (...) {
        report(handlerName, "Unbekannter Fehler");
    }
}

void HandlerGuard::report(std::string_view handlerName, const std::string& text) {
    const auto [it, isNew] = lastError_.try_emplace(std::string(handlerName), text);
    if (!isNew && it->second == text) return;
    it->second = text;
    ui_.error(text);
}

}  // namespace minzaro
