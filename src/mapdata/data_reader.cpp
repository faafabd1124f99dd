/*
 * Splits the data text into items at commas and carriage returns, with one position shared by all
 * reads. Number and text reads both go through readItem, which skips leading blanks and picks the
 * quoted or unquoted form. The position never passes the end-of-data byte, so reads there keep
 * failing until restartData.
 */
#include "mapdata/data_reader.h"

#include "services/text_ops.h"

namespace korval {

namespace {
constexpr char endOfData = '\x1a';
constexpr char carriageReturn = '\r';
constexpr char quote = '"';
constexpr char comma = ',';

bool isBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

struct DataReader::Item {
    std::string text;
    bool quoted = false;
};

void DataReader::restartData() { position_ = 0; }

double DataReader::readDataNumber() {
    const Item item = readItem("readDataNumber");
    // The item is already consumed, so the next read starts behind it.
    if (item.quoted) {
        runtime_.fail({errorCode::syntax, "readDataNumber"});
        return 0;
    }
    return textToNumber(item.text);
}

std::string DataReader::readDataText() { return readItem("readDataText").text; }

// A text without its end-of-data byte ends in the same way as one with it.
bool DataReader::atEndOfData() const { return position_ >= text_.size() || text_[position_] == endOfData; }

DataReader::Item DataReader::readItem(const char* operation) {
    if (atEndOfData()) {
        runtime_.fail({errorCode::outOfData, operation});
        return {};
    }
    while (!atEndOfData() && isBlank(text_[position_])) ++position_;
    // If only blanks were left, this gives an empty unquoted item; the next read fails.
    if (!atEndOfData() && text_[position_] == quote) return readQuotedItem();
    return readUnquotedItem();
}

DataReader::Item DataReader::readQuotedItem() {
    ++position_;
    Item item{.text = {}, .quoted = true};
    while (!atEndOfData() && text_[position_] != quote && text_[position_] != carriageReturn) {
        item.text += text_[position_++];
    }
    if (atEndOfData()) return item;
    if (text_[position_++] == carriageReturn) return item;
    // Drops anything between the closing quote and the separator: "A"x,5 gives A, then 5.
    while (!atEndOfData()) {
        const char c = text_[position_++];
        if (c == comma || c == carriageReturn) break;
    }
    return item;
}

DataReader::Item DataReader::readUnquotedItem() {
    Item item;
    while (!atEndOfData()) {
        const char c = text_[position_++];
        // The separator is consumed but not kept, so 1,,2 gives 1, an empty item and 2.
        if (c == comma || c == carriageReturn) break;
        item.text += c;
    }
    while (!item.text.empty() && item.text.back() == ' ') item.text.pop_back();
    return item;
}

}  // namespace korval
