#pragma once
// Reads the built-in data text item by item, as the program's DATA lines were read.

#include <cstddef>
#include <string>
#include <string_view>

#include "services/errors.h"

namespace korval {

class DataReader {
public:
    // Its failures go to the run.
    DataReader(std::string_view text, Runtime& runtime) : text_(text), runtime_(runtime) {}

    // The next item is the first item of the first line.
    void restartData();
    // The next item as a number; a quoted item fails with the syntax error (2), the end of the
    // data with the out-of-data error (4).
    double readDataNumber();
    // The next item as a text; the end of the data fails with the out-of-data error (4).
    std::string readDataText();

private:
    struct Item;

    bool atEndOfData() const;
    // The next item; at the end of the data it fails in the name of `operation`.
    Item readItem(const char* operation);
    Item readQuotedItem();
    Item readUnquotedItem();

    std::string_view text_;
    Runtime& runtime_;
    std::size_t position_ = 0;
};

// The border and the towns, as one text of carriage-return lines ended by the end-of-data byte.
std::string_view builtInDataText();

}  // namespace korval
