/*
 * Keeps the log's lines and the list's rows as numbers into a LineStore and turns them back into
 * text on request. A change updates the store and the numbers first and then calls changed, so a
 * notified view already reads the new state. A row is split from its line at every read, unless it
 * was stored as five texts.
 */
#include "model/Fields.h"

#include <algorithm>
#include <stdexcept>

#include "model/FieldArray.h"

namespace minzaro {

namespace {

// A log line is read no further than its first 255 characters.
constexpr std::size_t kReadLimit = 255;

}  // namespace

std::vector<std::string> LinesField::items() const {
    std::vector<std::string> lines;
    lines.reserve(ids_.size());
    for (const LineStore::Id id : ids_)
        lines.emplace_back(store_->at(id));
    return lines;
}

bool LinesField::holds(std::string_view line) const {
    return std::any_of(ids_.rbegin(), ids_.rend(),
                       [&](LineStore::Id id) { return store_->at(id) == line; });
}

void LinesField::add(std::string_view line) {
    ids_.push_back(store_->add(line));
    changed(Change::Appended);
}

void LinesField::assign(const std::vector<std::string>& lines) {
    // Filling a new store leaves the old one intact for a list that still shares it.
    auto store = std::make_shared<LineStore>();
    std::vector<LineStore::Id> ids;
    ids.reserve(lines.size());
    for (const auto& line : lines)
        ids.push_back(store->add(line));
    assign(std::move(store), std::move(ids));
}

void LinesField::assign(std::shared_ptr<LineStore> store, std::vector<LineStore::Id> ids) {
    store_ = std::move(store);
    ids_ = std::move(ids);
    ++resets_;
    changed(Change::Reset);
}

void LinesField::changed(Change change) {
    ++revision_;
    viewChanged.notify(change);
}

ListField::Ref::Ref(LineStore::Id id, Reading reading)
    : word_(id | static_cast<std::uint32_t>(reading) << kIdBits) {
    if (id > kIdMask) throw std::length_error("Die Liste ist zu lang für den Speicher.");
}

ListRow ListField::at(std::size_t i) const {
    const Ref ref = refs_.at(i);
    switch (ref.reading()) {
        case Reading::Row: {
            ListRow row;
            for (std::size_t c = 0; c < row.size(); ++c)
                row[c] = store_->at(ref.id() + static_cast<LineStore::Id>(c));
            return row;
        }
        case Reading::Loaded:
            return listRowFields(store_->at(ref.id()), kListDefaultTraffic);
        case Reading::Logged:
            break;
    }
    return listRowFields(store_->at(ref.id()), {});
}

std::vector<ListRow> ListField::items() const {
    std::vector<ListRow> rows;
    rows.reserve(refs_.size());
    for (std::size_t i = 0; i < refs_.size(); ++i)
        rows.push_back(at(i));
    return rows;
}

// The five texts take consecutive numbers and the Ref keeps just the first. ListField::at reads
// first to first + 4, so nothing else may be added in between.
ListField::Ref ListField::storeRow(LineStore& store, const ListRow& row) {
    const LineStore::Id first = store.add(row[0]);
    for (std::size_t c = 1; c < row.size(); ++c)
        store.add(row[c]);
    return {first, Reading::Row};
}

void ListField::add(const ListRow& row) {
    refs_.push_back(storeRow(*store_, row));
    changed(Change::Appended);
}

void ListField::addLine(const LinesField& memo, std::size_t index, Reading reading) {
    // A number has meaning only within its own store, so a line from another store is copied into
    // this one.
    const LineStore::Id id =
        memo.store() == store_ ? memo.idAt(index) : store_->add(memo.at(index));
    refs_.emplace_back(id, reading);
    changed(Change::Appended);
}

void ListField::assign(const std::vector<ListRow>& rows) {
    auto store = std::make_shared<LineStore>();
    std::vector<Ref> refs;
    refs.reserve(rows.size());
    for (const auto& row : rows)
        refs.push_back(storeRow(*store, row));
    assign(std::move(store), std::move(refs));
}

void ListField::assign(std::shared_ptr<LineStore> store, std::vector<Ref> refs) {
    store_ = std::move(store);
    refs_ = std::move(refs);
    changed(Change::Reset);
}

void ListField::changed(Change change) {
    ++revision_;
    viewChanged.notify(change);
}

ListRow listRowFields(std::string_view line, std::string_view missingTraffic) {
    std::string text(line.substr(0, kReadLimit));
    // After a line of four fields, " 0.00 Kbyte -" supplies fields 5 and 6, so the traffic reads
    // "0.00 Kbyte"; after six fields it lands in 7 to 9 and is ignored. With nothing appended,
    // four fields leave a single space as the traffic.
    text += missingTraffic;
    FieldArray fields;
    SplitFields(text, ' ', fields);
    return {fields.field(1), fields.field(2), fields.field(3), fields.field(4),
            fields.field(5) + " " + fields.field(6)};
}

}  // namespace minzaro
