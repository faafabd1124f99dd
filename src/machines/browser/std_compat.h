#pragma once
// Debian's emscripten comes with the C++ library of LLVM 13, which lacks a few C++20 pieces that
// the program uses. The web build includes this header first in every file; each piece stands
// only while the library lacks it.

#include <version>

#ifndef __cpp_lib_bit_cast
#include <type_traits>

namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#ifndef __cpp_lib_ranges
#include <iterator>
#include <utility>

namespace std::ranges {
template <class Input, class Output>
struct in_out_result {
    Input in;
    Output out;
};

template <class Range, class Output>
constexpr auto copy(Range&& range, Output out) {
    auto in = std::begin(range);
    const auto last = std::end(range);
    for (; in != last; ++in, ++out) *out = *in;
    return in_out_result<decltype(in), Output>{in, out};
}
}  // namespace std::ranges
#endif
