/*
 * Builds the time-limit dialog by placing its captions and leaving the input controls, the buttons
 * and their wiring to the base class.
 */
#include "ui/windows/TimeLimitWindow.h"

namespace minzaro::ui {

TimeLimitWindow::TimeLimitWindow(TimeLimitDialog& model, HandlerGuard& guard, QWidget* parent,
                                 std::function<void()> userChanged)
    : LimitDialogView(guard, parent, std::move(userChanged)) {
    setObjectName(QStringLiteral("AboutBox1"));
    label("Label1", "Zeitlimit festlegen.", 16, 16);
    label("Label3", "5 Minuten vor abgelaufener Zeit,", 16, 40);
    label("Label5", "wird eine wav abgespielt.", 16, 56);
    label("Label2", "Nach", 16, 88);
    label("Label4", "Stunde(n)", 96, 88);
    // Both handlers hold the model by reference, so it must outlive the window.
    build(
        {QStringLiteral("Zeit Einstellungen"), 249, 144, {48, 80}, {38, 112}, {136, 112}}, model,
        [&model] { model.okClicked(); }, [&model] { model.cancelClicked(); }, "OKButton",
        "Button1");
}

}  // namespace minzaro::ui
