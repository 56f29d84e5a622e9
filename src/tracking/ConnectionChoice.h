#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/Fields.h"
#include "platform/LinkCatalog.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"

namespace minzaro {

// One line of the "Verbindungen" dialog: a link of the machine, or a name the
// settings hold for a link that is not there now (a modem unplugged).
struct ConnectionChoiceRow {
    LinkDescription link;
    bool present = true;
    std::string pattern;  // the hand-written pattern of "dfue" that makes it count, if any
    CheckField counted;   // ticked: its exact name stands in "dfue"
    CheckField measured;  // chosen: "messen" names it
};

// The "Verbindungen" dialog: which links count as paid connections besides PPP links
// and those NetworkManager calls metered, and which one the meter measures. A ticked
// link adds its exact name to "dfue"; patterns written there by hand are kept as they
// stand and shown apart. Nothing is stored before OK.
class ConnectionChoice : public ModalDialog {
public:
    ConnectionChoice(SettingsStore& settings, LinkCatalog& catalog);
    ConnectionChoice(const ConnectionChoice&) = delete;
    ConnectionChoice& operator=(const ConnectionChoice&) = delete;

    // Reads the links and the stored values afresh, each time the dialog opens.
    void readRows();
    void okClicked();

    [[nodiscard]] const std::vector<std::unique_ptr<ConnectionChoiceRow>>& rows() const {
        return rows_;
    }
    // The hand-written patterns of "dfue", in their order.
    [[nodiscard]] const std::vector<std::string>& patterns() const { return patterns_; }
    // Why a row's link counts or not, as the dialog says it.
    [[nodiscard]] static std::string countsText(const ConnectionChoiceRow& row);

    // What OK would store.
    [[nodiscard]] std::string connectionText() const;
    [[nodiscard]] std::string measuredText() const;

    CheckField automatic;  // "Automatisch": "messen" is empty

    // Told when readRows has replaced the rows, for the view to build its lines anew.
    Signal<> rowsChanged;

private:
    void measuredClick(ConnectionChoiceRow& row);
    void automaticClick();
    ConnectionChoiceRow& addRow(LinkDescription link, bool present);

    SettingsStore& settings_;
    LinkCatalog& catalog_;
    std::vector<std::string> words_;  // "dfue" as read, word by word
    std::vector<std::string> patterns_;
    std::string measuredRead_;  // "messen" as read
    std::vector<std::unique_ptr<ConnectionChoiceRow>> rows_;
};

}  // namespace minzaro
