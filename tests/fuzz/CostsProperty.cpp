/*
 * Checks the figures that showCostFigures writes into the form, for a tariff table and a log both
 * made from the input. The whole log is calculated first and its labels are read back as numbers;
 * then the log is replaced by one line at a time and the sums are compared. All calculations share
 * one form and state, so the whole log's labels and traffic have to be checked before the line
 * loop overwrites them.
 */
#include <cmath>
#include <string>
#include <vector>

#include "Fixed2Text.h"
#include "FuzzInput.h"
#include "Properties.h"
#include "fakes/LimitWatchRig.h"
#include "log/CostCalculation.h"
#include "model/NumberReading.h"
#include "model/TrafficText.h"

namespace minzaro::fuzz {

namespace {

TariffTable tableOf(FuzzInput& input) {
    TariffTable table;
    for (TariffRow& row : table.rows) {
        // Bit 0 makes the row active, bits 1 to 7 stand for slots 0 to 6: 0x05 gives an active row
        // with only slot 1 set. Once the input is used up, rows come out inactive with empty
        // texts.
        const std::uint8_t flags = input.byte();
        row.Active = flags & 1U;
        for (int w = 0; w < 7; ++w)
            row.WeekdaySlot.at(std::size_t(w)) = (flags >> (w + 1) & 1U) ? w : -1;
        row.FromText = input.line();
        row.ToText = input.line();
        row.PriceText = input.line();
    }
    return table;
}

struct Labels {
    long double average = 0, monthAverage = 0, hours = 0, amount = 0;
};

// Works on the lines the form holds at the moment of the call, so the caller sets logLines first.
Labels calculate(MainWindowFields& form, TrackerState& state, const TariffTable& table) {
    showCostFigures(form, LogFigures{form.logLines}, state, table);
    Labels labels;
    labels.average = fixed2Value(form.averageHours.text(), "Label7");
    const std::string month = form.averageToMonthEnd.text();
    // The size is tested first because front and back need a character; "(1.50)" is then read as
    // 1.50.
    require(month.size() >= 2 && month.front() == '(' && month.back() == ')',
            "Label8 shows " + month);
    labels.monthAverage = fixed2Value(month.substr(1, month.size() - 2), "Label8");
    labels.hours = fixed2Value(form.totalHours.text(), "Label9");
    labels.amount = fixed2Value(form.totalCost.text(), "Label10");
    return labels;
}

}  // namespace

void costsAddUpLineByLine(std::string_view bytes) {
    FuzzInput input(bytes);
    MainWindowFields form;
    TrackerState state;
    state.dateText = input.line();
    const TariffTable table = tableOf(input);
    std::vector<std::string> lines;
    while (!input.empty() && lines.size() < 50)
        lines.emplace_back(input.line());

    form.logLines.assign(lines);
    // Less than 1 KByte is expected to show as "-" further down, so the label starts out with it.
    form.totalTraffic.setText("-");
    const Labels whole = calculate(form, state, table);
    require(whole.hours >= 0 && whole.average >= 0 && whole.monthAverage >= 0,
            "a time total is negative");

    bool freePrices = true;
    bool modestPrices = true;
    for (const TariffRow& row : table.rows) {
        const DecimalReading price = readDecimal(row.PriceText);
        if (price.ok && price.value < 0) freePrices = false;
        // The slack below does not grow with the prices, so amounts from larger ones are not
        // compared line by line. A price that cannot be read clears neither flag.
        if (price.ok && std::fabs(price.value) > 1e6L) modestPrices = false;
    }
    if (freePrices) require(whole.amount >= 0, "non-negative prices cost " + form.totalCost.text());

    // The same traffic as the limit watch counts for the log.
    const test::LimitWatchRig limits{form, state};
    const long double kbyte = limits.watch.trafficTotal();
    require(std::isfinite(kbyte) && kbyte >= 0, "the watch's traffic is " + Fixed2(kbyte));
    const std::string traffic = kbyte >= 1 ? TrafficText(kbyte) : "-";
    require(form.totalTraffic.text() == traffic,
            "the costs show " + form.totalTraffic.text() + ", the watch counts " + traffic);

    // Line by line the figures add up to the whole, each line rounded on its own.
    long double hours = 0, amount = 0;
    for (const std::string& line : lines) {
        form.logLines.assign({line});
        const Labels one = calculate(form, state, table);
        // The averages are left out, as those of single lines do not add up to that of the whole.
        hours += one.hours;
        amount += one.amount;
    }
    // Rounding to hundredths shifts a label by up to 0.005, and there is one label per line plus
    // the whole's: two lines allow 3 × 0.0051 = 0.0153.
    const long double slack = 0.0051L * static_cast<long double>(lines.size() + 1);
    require(std::fabs(hours - whole.hours) <= slack, "the hours do not add up line by line");
    if (modestPrices) {
        require(std::fabs(amount - whole.amount) <= slack,
                "the amount does not add up line by line");
    }
}

}  // namespace minzaro::fuzz
