#pragma once
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

enum class LogLevel { Info, Warning, Error };

// The engine log. Every line goes to each sink in the order the sinks were added; with no sink a line
// is dropped. The player adds the standard-output sink; tests add a capturing sink (LogCapture).
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // "[I] text", "[W] text", "[E] text": the player's line format.
    static std::string Format(LogLevel level, std::string_view text);
    static char LevelLetter(LogLevel level);
    // A float as log lines write it: up to seven significant digits, no trailing zeros, an exponent as
    // "E" ("1E+08"); "Infinity", "-Infinity", "NaN".
    static std::string FloatText(float v);

    // Runs `f`; an exception escaping it goes no further but to the log, at error level: its message
    // after `context` ("<context>: <message>"; the message alone for an empty context), or
    // "<context>: <unknown>" for an exception that is no std::exception. For the engine's calls of
    // code it does not own (hooks, event handlers, callbacks), so that one failure stops nothing else.
    template <class F>
    static void Guarded(std::string_view context, std::string_view unknown, F&& f) noexcept {
        try {
            f();
        } catch (const std::exception& e) {
            GuardFailed(context, e.what());
        } catch (...) {
            GuardFailed(context, unknown);
        }
    }

private:
    static void GuardFailed(std::string_view context, std::string_view what) noexcept;
    struct Entry {
        int id;
        Sink sink;
    };
    static std::vector<Entry>& Sinks();
};

// Collects every log line written while it lives; optionally silences the other sinks meanwhile.
class LogCapture {
public:
    explicit LogCapture(bool exclusive = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return m_lines; }
    // Lines in the player's format, "[E] text".
    std::vector<std::string> Formatted() const;
    bool Contains(LogLevel level, std::string_view text) const;
    bool ContainsSubstring(std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { m_lines.clear(); }

private:
    std::vector<Line> m_lines;
    int m_sinkId;
    int m_previousExclusive = 0;
    bool m_exclusive;
};

}  // namespace gh
