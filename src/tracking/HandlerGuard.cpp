#include "tracking/HandlerGuard.h"

#include <exception>

namespace minzaro {

void HandlerGuard::run(const std::string& handlerName, const std::function<void()>& handler) {
    try {
        handler();
        lastError_.erase(handlerName);
    } catch (const std::exception& e) {
        report(handlerName, e.what());
    } catch (...) {
        report(handlerName, "Unbekannter Fehler");
    }
}

void HandlerGuard::report(const std::string& handlerName, const std::string& text) {
    const auto [it, isNew] = lastError_.try_emplace(handlerName, text);
    if (!isNew && it->second == text) return;
    it->second = text;
    ui_.error(text);
}

}  // namespace minzaro
