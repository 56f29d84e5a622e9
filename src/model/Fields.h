#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/Signal.h"

namespace minzaro {

// The state of one control as the logic sees it. Setting a value from code runs the
// control's handler exactly as a user's edit would (the tracker counts on it), and
// tells the views that show the field (the window's widget, the tray's tooltip) to
// follow. A view keeps its connection to viewChanged for as long as it lives.
class TextField {
public:
    explicit TextField(std::string text = {}) : text_(std::move(text)) {}

    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(std::string text) {
        if (text == text_) return;
        text_ = std::move(text);
        viewChanged.notify();
        if (onChange) onChange();
    }
    [[nodiscard]] bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) {
        if (enabled == enabled_) return;
        enabled_ = enabled;
        viewChanged.notify();
    }

    std::function<void()> onChange;  // the control's change handler
    Signal<> viewChanged;            // the text or the enabled state changed

private:
    std::string text_;
    bool enabled_ = true;
};

class CheckField {
public:
    explicit CheckField(bool enabled = true) : enabled_(enabled) {}

    [[nodiscard]] bool checked() const { return checked_; }
    void setChecked(bool checked) {
        if (checked == checked_) return;
        checked_ = checked;
        viewChanged.notify();
        if (onClick) onClick();
    }
    [[nodiscard]] bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) {
        if (enabled == enabled_) return;
        enabled_ = enabled;
        viewChanged.notify();
    }

    std::function<void()> onClick;  // the control's click handler
    Signal<> viewChanged;           // the tick or the enabled state changed

private:
    bool checked_ = false;
    bool enabled_ = true;
};

// A list of lines (the memo) or rows (the report list). The widget is told what
// changed, so that appending one line to a long log stays cheap.
template <typename Item>
class ItemsField {
public:
    enum class Change { Reset, Appended };

    [[nodiscard]] const std::vector<Item>& items() const { return items_; }
    [[nodiscard]] std::size_t size() const { return items_.size(); }
    [[nodiscard]] const Item& at(std::size_t i) const { return items_.at(i); }
    // Rises with every change, so that what is worked out from the lines can be kept
    // until they change.
    [[nodiscard]] std::uint64_t revision() const { return revision_; }

    void add(Item item) {
        items_.push_back(std::move(item));
        ++revision_;
        viewChanged.notify(Change::Appended);
    }
    void assign(std::vector<Item> items) {
        items_ = std::move(items);
        ++revision_;
        viewChanged.notify(Change::Reset);
    }
    void clear() { assign({}); }

    Signal<Change> viewChanged;

private:
    std::vector<Item> items_;
    std::uint64_t revision_ = 0;
};

using LinesField = ItemsField<std::string>;

// One row of the report list: date, start, end, duration, traffic.
using ListRow = std::array<std::string, 5>;
using ListField = ItemsField<ListRow>;

class StatusField {
public:
    StatusField(std::string panel0, std::string panel1, std::string panel2)
        : panels_{std::move(panel0), std::move(panel1), std::move(panel2)} {}

    [[nodiscard]] const std::string& panel(int i) const {
        return panels_.at(static_cast<std::size_t>(i));
    }
    void setPanel(int i, std::string text) {
        auto& panel = panels_.at(static_cast<std::size_t>(i));
        if (panel == text) return;
        panel = std::move(text);
        viewChanged.notify();
    }

    Signal<> viewChanged;

private:
    std::array<std::string, 3> panels_;
};

}  // namespace minzaro
