#pragma once

#include <string>
#include <vector>

#include "win/win32.h"

// Message-sequence checks: window procedures of the tests record what they
// receive, and a test compares the record with a table of expected
// messages, in which an entry may be optional.

struct LoggedMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Bits of an expected entry.
enum ExpectFlags : unsigned {
    kAny = 0,
    kWParam = 1u << 0,    // wParam must match
    kLParam = 1u << 1,    // lParam must match
    kOptional = 1u << 2,  // may be missing
};

struct ExpectedMessage {
    HWND window;
    UINT message;
    unsigned flags = kAny;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class MessageLog {
  public:
    static MessageLog& Instance();

    void Start() {
        entries_.clear();
        recording_ = true;
    }
    void Stop() { recording_ = false; }
    void Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    const std::vector<LoggedMessage>& entries() const { return entries_; }

    // Empty when the record matches `expected` (optional entries may be
    // missing; nothing else may differ); otherwise what differs, with the
    // record.
    std::string Compare(const std::vector<ExpectedMessage>& expected) const;

  private:
    bool recording_ = false;
    std::vector<LoggedMessage> entries_;
};

// Messages that come often and say little about the sequence (hit tests,
// cursor questions, text reads, painting) are not recorded.
bool IsNoise(UINT message);

std::string MessageName(UINT message);
