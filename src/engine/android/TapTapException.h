#pragma once
#include <stdexcept>
#include <string>

namespace gh {

// A failure the TapTap SDK reports with one of its numeric codes (80002: the player cancelled).
class TapTapException : public std::runtime_error {
public:
    TapTapException(int code, std::string message)
        : std::runtime_error("TapTap error " + std::to_string(code) + ": " + message),
          m_code(code),
          m_message(std::move(message)) {}
    int code() const { return m_code; }
    const std::string& message() const { return m_message; }

private:
    int m_code;
    std::string m_message;
};

}  // namespace gh
