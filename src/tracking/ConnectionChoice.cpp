/*
 * Keeps a working copy of two settings, the counted link names and the measured link, as rows of
 * check fields. readRows merges the catalog's links with names found only in the settings; clicks
 * change nothing but these fields, and okClicked turns them back into text. What readRows last
 * read stays in words_, patterns_ and measuredRead_, against which OK decides what to write.
 */
#include "tracking/ConnectionChoice.h"

#include <fnmatch.h>

#include <algorithm>

#include "platform/SettingsAccess.h"

namespace minzaro {

namespace {

// Runs of blanks and tabs give no empty words: in "a  b" the second search stops at its own start,
// 2, so nothing is pushed and the scan goes on at 3.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t blank = text.find_first_of(" \t", start);
        const std::size_t end = blank == std::string::npos ? text.size() : blank;
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// A word with a shell pattern's special characters: written by hand, kept as written.
bool isPattern(const std::string& word) {
    return word.find_first_of("*?[\\") != std::string::npos;
}

}  // namespace

ConnectionChoice::ConnectionChoice(SettingsStore& settings, LinkCatalog& catalog)
    : settings_(settings), catalog_(catalog) {
    automatic.onClick = [this] { automaticClick(); };
}

// Needs words_ and patterns_ filled beforehand: they decide the tick and the pattern shown. The
// first pattern that matches wins.
ConnectionChoiceRow& ConnectionChoice::addRow(LinkDescription link, bool present) {
    auto row = std::make_unique<ConnectionChoiceRow>();
    row->link = std::move(link);
    row->present = present;
    for (const std::string& pattern : patterns_) {
        if (::fnmatch(pattern.c_str(), row->link.name.c_str(), 0) == 0) {
            row->pattern = pattern;
            break;
        }
    }
    row->counted.setChecked(std::find(words_.begin(), words_.end(), row->link.name) !=
                            words_.end());
    // The handler may keep this address: a growing vector moves its unique_ptrs, not the rows they
    // own, so it holds until rows_ is cleared.
    ConnectionChoiceRow* self = row.get();
    row->measured.onClick = [this, self] { measuredClick(*self); };
    rows_.push_back(std::move(row));
    return *rows_.back();
}

void ConnectionChoice::readRows() {
    words_ = wordsOf(settings::read(settings_, settings::kConnectionInterfaces));
    measuredRead_ = settings::read(settings_, settings::kMeasuredInterface);
    const std::string& measured = measuredRead_;
    patterns_.clear();
    std::copy_if(words_.begin(), words_.end(), std::back_inserter(patterns_), isPattern);
    rows_.clear();

    auto known = [this](const std::string& name) {
        return std::any_of(rows_.begin(), rows_.end(),
                           [&name](const auto& row) { return row->link.name == name; });
    };
    for (LinkDescription& link : catalog_.links())
        addRow(std::move(link), true);
    // Names the settings hold for links that are away now stay choosable.
    for (const std::string& word : words_)
        if (!isPattern(word) && !known(word)) addRow({word, "", false, false, false}, false);
    // Comes after the words, so that a name held by both settings gets one row.
    if (!measured.empty() && !known(measured)) addRow({measured, "", false, false, false}, false);

    for (const auto& row : rows_)
        row->measured.setChecked(row->link.name == measured);
    automatic.setChecked(measured.empty());
    // Told last, so that a listener finds the rows and their ticks complete.
    rowsChanged.notify();
}

void ConnectionChoice::measuredClick(ConnectionChoiceRow& chosen) {
    // Only a choice counts: the one left is unchosen by the choice of another.
    if (!chosen.measured.checked()) return;
    automatic.setChecked(false);
    for (const auto& row : rows_)
        if (row.get() != &chosen) row->measured.setChecked(false);
}

void ConnectionChoice::automaticClick() {
    if (!automatic.checked()) return;
    for (const auto& row : rows_)
        row->measured.setChecked(false);
}

std::string ConnectionChoice::countsText(const ConnectionChoiceRow& row) {
    // The first reason that holds is the one shown: a ticked PPP link reads "ja (PPP)".
    if (row.link.ppp) return "ja (PPP)";
    if (row.counted.checked()) return "ja (gewählt)";
    if (!row.pattern.empty()) return "ja (Muster " + row.pattern + ")";
    if (row.link.metered) return "ja (getaktet)";
    return "nein";
}

// Patterns and still ticked names keep their stored order, and newly ticked ones follow: "ppp*
// eth0 wlan0" with eth0 unticked and usb0 ticked becomes "ppp* wlan0 usb0".
std::string ConnectionChoice::connectionText() const {
    auto counted = [this](const std::string& name) {
        return std::any_of(rows_.begin(), rows_.end(), [&name](const auto& row) {
            return row->link.name == name && row->counted.checked();
        });
    };
    std::vector<std::string> words;
    for (const std::string& word : words_)
        if (isPattern(word) || counted(word)) words.push_back(word);
    for (const auto& row : rows_) {
        if (row->counted.checked() &&
            std::find(words.begin(), words.end(), row->link.name) == words.end())
            words.push_back(row->link.name);
    }
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

std::string ConnectionChoice::measuredText() const {
    for (const auto& row : rows_)
        if (row->measured.checked()) return row->link.name;
    // No row chosen gives the empty text, which readRows takes as automatic.
    return {};
}

void ConnectionChoice::okClicked() {
    // A value the dialog left as it found it is not written: a hand edit of the file
    // since the dialog opened stays.
    std::vector<settings::Assignment> values;
    const std::string connections = connectionText();
    // Compared word by word, so different spacing alone causes no write.
    if (wordsOf(connections) != words_)
        values.emplace_back(settings::kConnectionInterfaces, connections);
    const std::string measured = measuredText();
    if (measured != measuredRead_) values.emplace_back(settings::kMeasuredInterface, measured);
    if (!values.empty()) settings::write(settings_, values);
}

}  // namespace minzaro
