#pragma once
#include <stdexcept>

namespace gh {

// A failure on the Java side of the bridge (an unknown class, field or method, an exception thrown by
// the called method, a result of the wrong type). what() is the Java exception's text. Host code does
// not catch it: at the script boundary it becomes a script error of the calling script.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace gh
