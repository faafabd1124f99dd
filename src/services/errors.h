#pragma once
// How a service reports failure: by a numeric error code.

namespace korval {

namespace errorCode {
inline constexpr int syntax = 2;
inline constexpr int outOfData = 4;
inline constexpr int illegalFunctionCall = 5;  // an argument outside its range, a missing display mode
inline constexpr int overflow = 6;  // a value that does not fit in a 16-bit integer
}  // namespace errorCode

// A failed service operation: the error code and the name of the operation that failed.
struct ServiceError {
    int code = 0;
    const char* operation = "";
};

}  // namespace korval
