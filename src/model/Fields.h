#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/LineStore.h"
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

// How a field that holds many lines tells its views what changed, so that appending
// one line to a long log stays cheap.
enum class LinesChange { Reset, Appended };

// The log's lines (the memo), kept in a LineStore. The list's rows may read the same
// store, so that a line the list shows is not held twice.
class LinesField {
public:
    using Change = LinesChange;

    LinesField() : store_(std::make_shared<LineStore>()) {}

    [[nodiscard]] std::size_t size() const { return ids_.size(); }
    [[nodiscard]] bool empty() const { return ids_.empty(); }
    [[nodiscard]] std::string_view at(std::size_t i) const { return store_->at(ids_.at(i)); }
    [[nodiscard]] std::string_view back() const { return at(size() - 1); }
    // A copy of the lines, for the few readers that need strings of their own.
    [[nodiscard]] std::vector<std::string> items() const;
    [[nodiscard]] bool holds(std::string_view line) const;
    // Rises with every change, so that what is worked out from the lines can be kept
    // until they change.
    [[nodiscard]] std::uint64_t revision() const { return revision_; }
    // Rises when the lines are replaced rather than added to.
    [[nodiscard]] std::uint64_t resets() const { return resets_; }

    void add(std::string_view line);
    void assign(const std::vector<std::string>& lines);
    // Lines of a store that the list may share.
    void assign(std::shared_ptr<LineStore> store, std::vector<LineStore::Id> ids);
    void clear() { assign(std::vector<std::string>{}); }

    [[nodiscard]] const std::shared_ptr<LineStore>& store() const { return store_; }
    [[nodiscard]] LineStore::Id idAt(std::size_t i) const { return ids_.at(i); }

    Signal<Change> viewChanged;

private:
    void changed(Change change);

    std::shared_ptr<LineStore> store_;
    std::vector<LineStore::Id> ids_;
    std::uint64_t revision_ = 0;
    std::uint64_t resets_ = 0;
};

// One row of the report list: date, start, end, duration, traffic.
using ListRow = std::array<std::string, 5>;

// Appended to a stored line before a load judges it for the list, so that an entry
// without its traffic still yields the traffic fields.
inline constexpr std::string_view kListDefaultTraffic = " 0.00 Kbyte -";

// The report list. A row is worked out from its log line when it is shown, so the list
// holds a line's number, not its texts.
class ListField {
public:
    using Change = LinesChange;

    // How a row reads its line: as the tick logged it, or as a load reads a stored line
    // (one without its traffic then shows "0.00 Kbyte"); or a row given whole.
    enum class Reading : std::uint32_t { Logged = 0, Loaded = 1, Row = 2 };
    // A line's number and how it is read, in one word.
    class Ref {
    public:
        Ref(LineStore::Id id, Reading reading);
        [[nodiscard]] LineStore::Id id() const { return word_ & kIdMask; }
        [[nodiscard]] Reading reading() const { return static_cast<Reading>(word_ >> kIdBits); }

    private:
        static constexpr unsigned kIdBits = 30;
        static constexpr std::uint32_t kIdMask = (std::uint32_t{1} << kIdBits) - 1;
        std::uint32_t word_;
    };

    ListField() : store_(std::make_shared<LineStore>()) {}

    [[nodiscard]] std::size_t size() const { return refs_.size(); }
    [[nodiscard]] ListRow at(std::size_t i) const;
    [[nodiscard]] std::vector<ListRow> items() const;
    [[nodiscard]] std::uint64_t revision() const { return revision_; }

    void add(const ListRow& row);
    // The memo's line, read as given; shared when the memo and the list share a store.
    void addLine(const LinesField& memo, std::size_t index, Reading reading);
    void assign(const std::vector<ListRow>& rows);
    void assign(std::shared_ptr<LineStore> store, std::vector<Ref> refs);
    void clear() { assign(std::vector<ListRow>{}); }

    // Stores a row given whole, its five texts as lines in a row of the store.
    [[nodiscard]] static Ref storeRow(LineStore& store, const ListRow& row);

    Signal<Change> viewChanged;

private:
    void changed(Change change);

    std::shared_ptr<LineStore> store_;
    std::vector<Ref> refs_;
    std::uint64_t revision_ = 0;
};

// The row a line yields, read with missingTraffic appended as a log line is read.
[[nodiscard]] ListRow listRowFields(std::string_view line, std::string_view missingTraffic);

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
