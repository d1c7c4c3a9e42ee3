#pragma once
#include <stdexcept>

namespace gh {

// Typed failures of the base library's data facilities (memory streams, the byte buffer and its value
// conversions). Host callers catch them by kind; the binding layer turns any of them into a script error
// carrying what().

// A missing (null) or out-of-range argument.
class ArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A value that does not fit its target form, or a negative count.
class OverflowError : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// A text that does not read as the value asked for.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of a kind that has no conversion to the form asked for.
class InvalidCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An operation refused on this object (a fixed buffer's bytes handed out).
class AccessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An operation the object's kind cannot do (growing a fixed stream).
class NotSupportedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Use of a closed stream.
class ObjectDisposedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stream operation that cannot be carried out (a seek before the start, a stream grown too long).
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace gh
