// The data-text reader on any bytes: it may only fail with the syntax error (2) or the
// out-of-data error (4), never read past the text, and never stop consuming.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "mapdata/data_reader.h"
#include "services/errors.h"

namespace {
// The first byte chooses the order of number and text reads; the rest is the data text.
constexpr std::size_t selectorBits = 8;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t selector = data[0];
    // A copy of exactly the text's length, so a read past its end meets the sanitizer.
    const std::vector<char> text(data + 1, data + size);
    korval::Runtime alone;  // no program runs: a failure throws
    korval::DataReader reader(std::string_view(text.data(), text.size()), alone);
    // Every read that succeeds consumes at least one byte or leaves the reader at the end, so the
    // data runs out within one read more than it has bytes.
    const std::size_t mostReads = text.size() + 2;
    for (int pass = 0; pass < 2; ++pass) {
        bool outOfData = false;
        for (std::size_t read = 0; read < mostReads && !outOfData; ++read) {
            try {
                if ((selector >> (read % selectorBits)) & 1) {
                    (void)reader.readDataNumber();
                } else {
                    (void)reader.readDataText();
                }
            } catch (const korval::ServiceError& error) {
                if (error.code == korval::errorCode::outOfData) {
                    outOfData = true;
                } else if (error.code != korval::errorCode::syntax) {
                    std::abort();
                }
            }
        }
        if (!outOfData) std::abort();
        reader.restartData();
    }
    return 0;
}
