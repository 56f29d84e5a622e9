/*
 * Builds the traffic-limit dialog from its own captions and positions, with the base class adding
 * the controls and buttons.
 */
#include "ui/windows/TrafficLimitWindow.h"

namespace minzaro::ui {

TrafficLimitWindow::TrafficLimitWindow(TrafficLimitDialog& model, HandlerGuard& guard,
                                       QWidget* parent, std::function<void()> userChanged)
    : LimitDialogView(guard, parent, std::move(userChanged)) {
    setObjectName(QStringLiteral("AboutBox3"));
    label("Label1", "Traffic festlegen.", 3, 16);
    label("Label3", "Wenn der Traffic erreicht wurde,", 3, 40);
    label("Label5", "wird eine wav abgespielt.", 3, 56);
    label("Label2", "Nach", 3, 80);
    label("Label4", "MByte", 88, 80);
    // Button1 is the OK button here, but Cancel in the time-limit dialog; the handlers refer to
    // the model, which must outlive the window.
    build(
        {QStringLiteral("Traffic-Function"), 249, 137, {40, 72}, {38, 104}, {136, 104}}, model,
        [&model] { model.okClicked(); }, [&model] { model.cancelClicked(); }, "Button1", "Button2");
}

}  // namespace minzaro::ui
