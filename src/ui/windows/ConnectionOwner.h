#pragma once

#include <QObject>

#include "model/Signal.h"

namespace minzaro::ui {

// Ends the connection when owner is destroyed, so that a field that outlives its
// widget never calls into it. The widget's children go before the widget's own
// QObject part, so nothing reaches a half-destroyed widget either.
void keepWhileAlive(QObject* owner, Connection connection);

}  // namespace minzaro::ui
