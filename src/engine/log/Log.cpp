/*
 * Sends a log line to the sinks of one process-wide list, or to a single capture's sink while that
 * capture is exclusive. LogCapture is itself a sink: its constructor registers one that stores
 * lines in the object, its destructor removes it, and its queries read the stored lines.
 */
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gh {

namespace {
// While a capture is exclusive, lines reach only the newest exclusive capture.
int g_exclusiveSink = 0;
// Ids start at 1, so 0 in g_exclusiveSink can stand for no exclusive capture.
int g_nextSinkId = 1;
}  // namespace

std::vector<Log::Entry>& Log::Sinks() {
    static std::vector<Entry> sinks;
    return sinks;
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& sinks = Sinks();
    if (g_exclusiveSink != 0) {
        for (auto& e : sinks)
            if (e.id == g_exclusiveSink) {
                e.sink(level, text);
                return;
            }
    }
    // Index loop: a sink may add or remove sinks while it runs.
    for (size_t i = 0; i < sinks.size(); ++i) {
        // Calls a copy, because a sink that changes the list can move or destroy the stored
        // function while it runs.
        Sink s = sinks[i].sink;
        s(level, text);
    }
}

std::string Log::FloatText(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    std::string s(buf);
    // NaN and infinity have returned by now, so an "e" can only be the exponent's: 0.00001f prints
    // as "1e-05" and becomes "1E-05".
    for (char& c : s) c = c == 'e' ? 'E' : c;
    return s;
}

int Log::AddSink(Sink sink) {
    int id = g_nextSinkId++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

// An id that is not in the list changes nothing.
void Log::RemoveSink(int id) {
    auto& sinks = Sinks();
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](const Entry& e) { return e.id == id; }),
                sinks.end());
}

char Log::LevelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return 'I';
        case LogLevel::Warning:
            return 'W';
        case LogLevel::Error:
            return 'E';
    }
    return '?';
}

std::string Log::Format(LogLevel level, std::string_view text) {
    std::string s = "[";
    s += LevelLetter(level);
    s += "] ";
    s += text;
    return s;
}

LogCapture::LogCapture(bool exclusive) : m_exclusive(exclusive) {
    // The sink keeps a raw `this`, so it must be removed before the object goes. The text is
    // copied because the view may not outlive the call.
    m_sinkId = Log::AddSink([this](LogLevel l, std::string_view t) {
        m_lines.push_back({l, std::string(t)});
    });
    if (m_exclusive) {
        // Remembering the previous id lets captures nest: if sink 2 takes over from sink 1, its
        // destructor puts 1 back. Nested exclusive captures must therefore end in reverse order.
        m_previousExclusive = g_exclusiveSink;
        g_exclusiveSink = m_sinkId;
    }
}

LogCapture::~LogCapture() {
    if (m_exclusive) g_exclusiveSink = m_previousExclusive;
    Log::RemoveSink(m_sinkId);
}

std::vector<std::string> LogCapture::Formatted() const {
    std::vector<std::string> out;
    out.reserve(m_lines.size());
    for (auto& l : m_lines) out.push_back(Log::Format(l.level, l.text));
    return out;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const Line& l) { return l.level == level && l.text == text; });
}

bool LogCapture::ContainsSubstring(std::string_view text) const {
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const Line& l) { return l.text.find(text) != std::string::npos; });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(m_lines.begin(), m_lines.end(), [&](const Line& l) { return l.level == level; }));
}

// Building the text or running a sink can throw, and an exception leaving a noexcept function
// would end the process.
void Log::GuardFailed(std::string_view context, std::string_view what) noexcept {
    try {
        Error(context.empty() ? std::string(what) : std::string(context) + ": " + std::string(what));
    } catch (...) {
        // Nothing is left to tell it to.
    }
}

}  // namespace gh
