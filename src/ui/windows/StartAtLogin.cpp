#include "ui/windows/StartAtLogin.h"

#include <QCoreApplication>

#include "platform/linux/desktop/AutostartEntry.h"

namespace minzaro::ui {

QAction* addStartAtLogin(QMenu& menu, HandlerGuard& guard) {
    auto* item = menu.addAction(QStringLiteral("Beim &Anmelden starten"));
    item->setCheckable(true);
    // The entry may be switched off in the desktop's own settings too, so the item
    // asks each time rather than remembering.
    auto showEntry = [item, &guard] {
        bool enabled = false;
        guard.run("StartAtLoginShow", [&enabled] { enabled = AutostartEntry().enabled(); });
        item->setChecked(enabled);
    };
    QObject::connect(&menu, &QMenu::aboutToShow, item, showEntry);
    QObject::connect(item, &QAction::triggered, item, [showEntry, &guard](bool on) {
        guard.run("StartAtLoginClick", [on] {
            const AutostartEntry entry;
            if (on)
                entry.enable(QCoreApplication::applicationFilePath().toStdString());
            else
                entry.disable();
        });
        showEntry();
    });
    showEntry();
    return item;
}

}  // namespace minzaro::ui
