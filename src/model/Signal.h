#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace minzaro {

namespace detail {

// What a connection needs of its signal: a way to take its listener off.
class ListenerList {
public:
    virtual ~ListenerList() = default;
    virtual void remove(std::uint64_t id) = 0;
};

}  // namespace detail

// Keeps one listener on a signal for as long as it lives. Held by the listener (a
// view, or an object tied to a widget), so that a listener that goes away first leaves
// nothing behind on the signal; a signal that goes away first leaves the connection
// empty, and ending it then does nothing.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::ListenerList> list, std::uint64_t id)
        : list_(std::move(list)), id_(id) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept
        : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            list_ = std::move(other.list_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ~Connection() { disconnect(); }

    void disconnect() {
        if (auto list = list_.lock()) list->remove(id_);
        list_.reset();
        id_ = 0;
    }
    [[nodiscard]] bool connected() const { return !list_.expired(); }

private:
    std::weak_ptr<detail::ListenerList> list_;
    std::uint64_t id_ = 0;
};

// Tells any number of listeners, in the order they connected. A listener may end its
// own or another's connection while it is being told, and may connect new listeners,
// which hear from the next notification on.
template <typename... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    Signal() = default;
    // The listeners are bound to this object, not to its value.
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection connect(Listener listener) {
        const std::uint64_t id = ++list_->lastId;
        list_->entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return Connection(list_, id);
    }

    void notify(const Args&... args) {
        // Held here, so that a listener that destroys the signal's owner ends this round
        // instead of reading freed memory.
        const std::shared_ptr<List> list = list_;
        const Round round(*list);
        const std::size_t count = list->entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            // A copy: the listener may end its own connection while it runs.
            const std::shared_ptr<Listener> listener = list->entries[i].listener;
            if (listener) (*listener)(args...);
        }
    }

    [[nodiscard]] std::size_t listenerCount() const {
        std::size_t count = 0;
        for (const auto& entry : list_->entries)
            if (entry.listener) ++count;
        return count;
    }

private:
    struct Entry {
        std::uint64_t id = 0;
        std::shared_ptr<Listener> listener;  // empty once disconnected during a round
    };

    struct List final : detail::ListenerList {
        std::vector<Entry> entries;
        std::uint64_t lastId = 0;
        int rounds = 0;  // notifications in progress, nested ones included

        void remove(std::uint64_t id) override {
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                if (it->id != id) continue;
                // The positions must not move under a round in progress.
                if (rounds > 0)
                    it->listener.reset();
                else
                    entries.erase(it);
                return;
            }
        }
        void dropEnded() {
            std::erase_if(entries, [](const Entry& entry) { return !entry.listener; });
        }
    };

    // Counts a round in progress and clears the ended connections after the last one,
    // also when a listener throws.
    class Round {
    public:
        explicit Round(List& list) : list_(list) { ++list_.rounds; }
        Round(const Round&) = delete;
        Round& operator=(const Round&) = delete;
        ~Round() {
            if (--list_.rounds == 0) list_.dropEnded();
        }

    private:
        List& list_;
    };

    std::shared_ptr<List> list_ = std::make_shared<List>();
};

}  // namespace minzaro
