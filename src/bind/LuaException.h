#pragma once
#include <exception>
#include <string>

namespace gh {

// A script error as the host sees it: the Lua message and the traceback of the failed call
// ("stack traceback:\n\t..." as debug.traceback prints it). what() gives both, message first.
class LuaException : public std::exception {
public:
    // `full` is the text of the traceback handler: the message, then "\nstack traceback:" and the frames.
    explicit LuaException(std::string full);
    LuaException(std::string message, std::string traceback);

    const char* what() const noexcept override { return m_full.c_str(); }
    const std::string& Message() const { return m_message; }
    // Empty when the error came without one (an error raised outside a protected call).
    const std::string& Traceback() const { return m_traceback; }

private:
    std::string m_message, m_traceback, m_full;
};

}  // namespace gh
