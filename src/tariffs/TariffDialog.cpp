#include "tariffs/TariffDialog.h"

#include <algorithm>
#include <vector>

#include "model/FieldArray.h"
#include "model/NumberReading.h"
#include "platform/SettingsAccess.h"
#include "tariffs/TariffTime.h"

namespace minzaro {

namespace {

constexpr std::string_view kOneWeekdayMissing = "Es fehlt ein Wochentag.";
constexpr std::string_view kWeekdaysMissing = "Es fehlen Wochentage.";
constexpr std::string_view kAllDayTwice = "Rund um die Uhr, kann nur einmal eingebeben werden.";
constexpr std::string_view kBeyondOneDay = "Die Zeit einstellungen dürfen 24H nicht überschreiten.";
constexpr std::string_view kPriceMissing = "Geben den \"Preis pro Minute\" ein.";
constexpr std::string_view kTimeMissing = "Geben die Start- oder Zielzeit ein.";
constexpr std::string_view kHelp =
    "Geben Sie als erstes die Wochentage ein, dann die Zeit z.b  von 0:00  bis 0:00 (rund um "
    "die uhr), man sollte noch den Preis pro Minute eingen und es einschalten.";

// Weekday number (0 Saturday ... 6 Friday) of the dialog's column 0 Mo ... 6 So.
std::size_t weekdayOfColumn(int column) {
    return static_cast<std::size_t>((column + 2) % 7);
}

// One field of a time text as the validation reads it: the whole field must be an
// integer; a missing or unreadable field marks the row's time as not given. So
// does a field that the cost calculation would read as another number: it takes
// the leading decimal digits, so "$A", "+8" or "-1" and anything beyond the
// field's 8 bits ("264" would pass as 8) would be charged under another window.
std::uint8_t timePart(const FieldArray& fields, int i, bool& parseError) {
    const std::string& field = fields.field(i);
    const IntegerReading reading = readInteger(field);
    constexpr std::int32_t kLargest = 255;
    if (!reading.ok || reading.value < 0 || reading.value > kLargest ||
        leadingNumber(field) != reading.value) {
        parseError = true;
    }
    return static_cast<std::uint8_t>(reading.value);
}

struct RowTimes {
    std::uint8_t fromHours = 0, fromMinutes = 0, toHours = 0, toMinutes = 0;
    int fieldCount = 0;
    bool parseError = false;

    [[nodiscard]] bool allDay() const {
        return isWholeDay(fromHours, fromMinutes, toHours, toMinutes);
    }
    // Minutes of the day that the window covers; across midnight when it ends earlier
    // than it starts.
    [[nodiscard]] std::int64_t windowLength() const {
        const std::int64_t from = minuteOfDay(fromHours, fromMinutes);
        const std::int64_t to = minuteOfDay(toHours, toMinutes);
        return from <= to ? to - from : kMinutesPerDay - from + to;
    }
};

RowTimes readRowTimes(const std::string& fromText, const std::string& toText) {
    RowTimes t;
    FieldArray fields;
    t.fieldCount = SplitFields(fromText, ':', fields);
    t.fromMinutes = timePart(fields, 2, t.parseError);
    t.fromHours = timePart(fields, 1, t.parseError);
    t.fieldCount += SplitFields(toText, ':', fields);
    t.toMinutes = timePart(fields, 2, t.parseError);
    t.toHours = timePart(fields, 1, t.parseError);
    return t;
}

// A stored box value as the load takes it: any text but a flag's leaves the box as
// it stands.
std::optional<bool> storedFlag(const std::string& value) {
    if (value != settings::flagText(true) && value != settings::flagText(false)) return {};
    return settings::isOn(value);
}

// A tariff row from the state of its controls, weekday boxes by column (Mo .. So).
void fillRow(TariffRow& row, bool active, const std::array<bool, TariffDialog::kColumns>& weekdays,
             std::string from, std::string to, std::string price) {
    row.Active = active ? 1 : 0;
    for (int c = 0; c < TariffDialog::kColumns; ++c) {
        const std::size_t weekday = weekdayOfColumn(c);
        row.WeekdaySlot.at(weekday) =
            weekdays.at(static_cast<std::size_t>(c)) ? static_cast<std::int32_t>(weekday) : -1;
    }
    row.FromText = std::move(from);
    row.ToText = std::move(to);
    row.PriceText = std::move(price);
}

bool isPrice(const std::string& text) {
    return !text.empty() && readDecimal(text).ok;
}

}  // namespace

std::string NormalizeTimeText(const std::string& text) {
    // The fields as SplitFields takes them (":" before the first field and runs of
    // ":" separate once, a ":" at the end opens an empty field), but of any length:
    // the stored form keeps every character the user typed but those separators.
    std::vector<std::string_view> fields;
    const std::string_view whole(text);
    std::size_t i = whole.find_first_not_of(':');
    while (i != std::string_view::npos && fields.size() <= 2) {
        const std::size_t end = std::min(whole.find(':', i), whole.size());
        fields.push_back(whole.substr(i, end - i));
        i = whole.find_first_not_of(':', end);
        if (i == std::string_view::npos && end < whole.size()) fields.emplace_back();
    }
    if (fields.size() != 2) return text;
    std::string normal;
    normal.reserve(text.size() + 2);
    for (std::size_t f = 0; f < 2; ++f) {
        if (f == 1) normal += ':';
        if (fields[f].size() == 1) normal += '0';
        normal += fields[f];
    }
    return normal;
}

TariffDialog::TariffDialog(SettingsStore& settings, UserInterface& ui)
    : settings_(settings), ui_(ui) {
    std::size_t n = 0;
    for (int r = 0; r < kRows; ++r) {
        stored_.at(n++) = {settings::kTariffRows.at(index(r)).active, active_.at(index(r)),
                           nullptr};
    }
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const std::string name = settings::kTariffRows.at(index(r)).weekdays.at(index(c));
            stored_.at(n++) = {name, &weekdayBox(r, c), nullptr};
        }
    }
    using RowKey = const char* settings::TariffRowKeys::*;
    const std::array<std::pair<RowKey, std::array<TextField*, kRows>*>, 3> edits{
        {{&settings::TariffRowKeys::from, &from_},
         {&settings::TariffRowKeys::to, &to_},
         {&settings::TariffRowKeys::price, &price_}}};
    for (const auto& [key, column] : edits) {
        for (int r = 0; r < kRows; ++r) {
            stored_.at(n++) = {settings::kTariffRows.at(index(r)).*key, nullptr,
                               column->at(index(r))};
        }
    }
    for (StoredControl& control : stored_) {
        if (control.box) control.box->onClick = [this] { RefreshTariffTable(); };
        if (control.edit) control.edit->onChange = [this] { RefreshTariffTable(); };
    }
}

void TariffDialog::timerStep() {
    if (!loadPending) return;
    LoadTariffControls();
    loadPending = false;
    // A fresh start changes no control, so no change handler has filled the table yet.
    RefreshTariffTable();
}

void TariffDialog::LoadTariffControls() {
    for (const StoredControl& control : stored_) {
        const std::string value = settings_.read(control.name);
        if (control.edit) {
            control.edit->setText(value);
        } else if (const std::optional<bool> checked = storedFlag(value)) {
            control.box->setChecked(*checked);
        }
    }
}

void TariffDialog::RefreshTariffTable() {
    for (int r = 0; r < kRows; ++r) {
        std::array<bool, kColumns> weekdays{};
        for (int c = 0; c < kColumns; ++c)
            weekdays.at(index(c)) = weekdayBox(r, c).checked();
        fillRow(table_.rows.at(index(r)), activeBox(r).checked(), weekdays, fromEdit(r).text(),
                toEdit(r).text(), priceEdit(r).text());
    }
}

void TariffDialog::SaveTariffSettings() {
    std::vector<std::pair<std::string, std::string>> values;
    values.reserve(stored_.size());
    for (const StoredControl& control : stored_) {
        values.emplace_back(control.name, control.edit
                                              ? control.edit->text()
                                              : settings::flagText(control.box->checked()));
    }
    settings_.write(values);
}

int TariffDialog::coveredCount() {
    int covered = 0;
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            if (weekdayBox(r, c).checked()) {
                ++covered;
                break;
            }
        }
    }
    return covered;
}

// The first reason, in the order the user is told them, why the rows cannot be saved.
std::optional<std::string_view> TariffDialog::refusal() {
    const int covered = coveredCount();
    std::int64_t windowTotal = 0;
    int allDayCount = 0;
    std::array<bool, kRows> timeParseError{};
    for (int r = 0; r < kRows; ++r) {
        if (!activeBox(r).checked()) continue;
        if (covered != kColumns)
            return covered == kColumns - 1 ? kOneWeekdayMissing : kWeekdaysMissing;
        const RowTimes times = readRowTimes(fromEdit(r).text(), toEdit(r).text());
        timeParseError.at(index(r)) = times.parseError;
        if (times.fieldCount != 4) continue;
        if (times.allDay()) {
            ++allDayCount;
        } else {
            windowTotal += times.windowLength();
        }
    }
    if (allDayCount > 1) return kAllDayTwice;
    if (windowTotal > kMinutesPerDay && allDayCount != 1) return kBeyondOneDay;
    for (int r = 0; r < kRows; ++r) {
        if (!activeBox(r).checked()) continue;
        if (!isPrice(priceEdit(r).text())) return kPriceMissing;
        if (timeParseError.at(index(r))) return kTimeMissing;
    }
    return std::nullopt;
}

void TariffDialog::okClicked() {
    okPressed = true;
    reshowAsked = false;
    if (const auto message = refusal()) {
        reshowAsked = true;
        ui_.information(*message);
        return;
    }
    for (TextField* edit :
         {&fromEdits[0], &toEdits[0], &fromEdits[1], &toEdits[1], &fromEdits[2], &toEdits[2]}) {
        edit->setText(NormalizeTimeText(edit->text()));
    }
    SaveTariffSettings();
}

void TariffDialog::closed() {
    if (okPressed) {
        okPressed = false;
        return;
    }
    reshowAsked = false;
    LoadTariffControls();
}

void TariffDialog::helpClicked() {
    ui_.information(kHelp);
}

TariffTable storedTariffTable(SettingsStore& settings) {
    // As the dialog's first load fills its table: its boxes start unchecked.
    const auto flag = [&settings](const char* name) {
        return storedFlag(settings.read(name)).value_or(false);
    };
    TariffTable table;
    for (std::size_t r = 0; r < TariffDialog::kRows; ++r) {
        const settings::TariffRowKeys& names = settings::kTariffRows.at(r);
        std::array<bool, TariffDialog::kColumns> weekdays{};
        for (std::size_t c = 0; c < weekdays.size(); ++c)
            weekdays.at(c) = flag(names.weekdays.at(c));
        fillRow(table.rows.at(r), flag(names.active), weekdays, settings.read(names.from),
                settings.read(names.to), settings.read(names.price));
    }
    return table;
}

void showTariffDialog(TariffDialog& dialog, UserInterface& ui) {
    do {
        ui.showModal(dialog);
        dialog.closed();
    } while (dialog.reshow());
}

}  // namespace minzaro
