#pragma once
#include <stdexcept>

namespace content {

// A content file with an error: the message names the file, the place and the field.
struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace content
