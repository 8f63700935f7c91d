#pragma once
// The bounds of one HTTP exchange with the front-end: how long it may take and
// how much it may bring. Whatever the peer sends, an exchange ends by its
// deadline and never holds more than these caps; past either it counts as a
// transport failure (an empty answer).
//
// Read from the per-user settings file ($XDG_CONFIG_HOME/Halvero2011/Halvero2011.ini),
// section [Bank]:
//   TransportTimeoutSeconds  the whole exchange, connection included (default 60)
//   MaxAnswerMB              the largest answer body accepted (default 16)
#include <QtGlobal>

// How long one exchange may take before it counts as a transport failure.
constexpr int DefaultTransportTimeoutMs = 60 * 1000;

struct ExchangeLimits
{
    static constexpr qint64 DefaultMaxAnswerBytes = 16 * 1024 * 1024;
    static constexpr qint64 DefaultMaxHeaderBytes = 64 * 1024;
    static constexpr int DefaultMaxInterimAnswers = 4;

    // A deadline for the whole exchange; 0 or less: none.
    int timeoutMs = DefaultTransportTimeoutMs;
    // The answer body, after any chunked framing is removed. Real answers are
    // a few kilobytes; a page of 200 account transactions stays far below.
    qint64 maxAnswerBytes = DefaultMaxAnswerBytes;
    // The status line and headers of one response, and any chunk size line.
    qint64 maxHeaderBytes = DefaultMaxHeaderBytes;
    // Interim (1xx) responses skipped before the real one.
    int maxInterimAnswers = DefaultMaxInterimAnswers;

    constexpr ExchangeLimits() = default;
    // A time-out alone, with the default caps: what the callers that only
    // choose a time-out hand in.
    constexpr ExchangeLimits(int transportTimeoutMs) : timeoutMs(transportTimeoutMs) {}

    // The limits of the per-user settings file; a missing, non-numeric or
    // non-positive value keeps its default.
    static ExchangeLimits load();
};
