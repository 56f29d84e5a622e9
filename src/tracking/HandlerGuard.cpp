/*
 * Both run forms end in succeeded() or failed(), which share lastError_, the last text shown under
 * each handler name; two handlers given one name would therefore silence or clear each other's
 * errors.
 */
#include "tracking/HandlerGuard.h"

#include <exception>

namespace minzaro {

void HandlerGuard::run(std::string_view handlerName, const std::function<void()>& handler) {
    try {
        handler();
        succeeded(handlerName);
    } catch (const std::exception& e) {
        failed(handlerName, e.what());
    } catch (...) {
        failed(handlerName, "Unbekannter Fehler");
    }
}

void HandlerGuard::runReporting(std::string_view handlerName,
                                const std::function<std::string()>& handler) {
    try {
        const std::string failure = handler();
        if (failure.empty())
            succeeded(handlerName);
        else
            failed(handlerName, failure);
    } catch (const std::exception& e) {
        failed(handlerName, e.what());
    } catch (...) {
        failed(handlerName, "Unbekannter Fehler");
    }
}

void HandlerGuard::succeeded(std::string_view handlerName) {
    if (lastError_.empty()) return;
    // The map's std::less<> lets find() take the view without building a string.
    if (const auto it = lastError_.find(handlerName); it != lastError_.end()) lastError_.erase(it);
}

void HandlerGuard::failed(std::string_view handlerName, const std::string& text) {
    const auto [it, isNew] = lastError_.try_emplace(std::string(handlerName), text);
    if (!isNew && it->second == text) return;
    // Stored before the box opens, so the same failure in a tick running under that box finds its
    // text and stays quiet.
    it->second = text;
    ui_.error(text);
}

}  // namespace minzaro
