/*
 * Ties signal connections to the lifetime of a QObject by storing them in a child object, which Qt
 * deletes along with its parent.
 */
#include "ui/windows/ConnectionOwner.h"

#include <utility>
#include <vector>

namespace minzaro::ui {

namespace {

// An invisible child of the owner that holds the owner's connections.
class Connections : public QObject {
public:
    explicit Connections(QObject* owner) : QObject(owner) {}
    void add(Connection connection) { held_.push_back(std::move(connection)); }

private:
    std::vector<Connection> held_;
};

}  // namespace

void keepWhileAlive(QObject* owner, Connection connection) {
    Connections* held = nullptr;
    // A later call finds the holder made by the first, so one child serves all connections of an
    // owner. The class has no Q_OBJECT, hence dynamic_cast.
    for (QObject* child : owner->children()) {
        held = dynamic_cast<Connections*>(child);
        if (held != nullptr) break;
    }
    if (held == nullptr) held = new Connections(owner);
    held->add(std::move(connection));
}

}  // namespace minzaro::ui
