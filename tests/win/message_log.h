// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "win/win32.h"

// Message-sequence checks: window procedures of the tests record what they
// receive, and a test compares the record with a table of expected
// messages, in which an entry may be optional.

// WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED are logged with the
// position's flags (SWP_...) in place of their wParam, which is unused.
struct LoggedMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool fromDefault = false;  // sent while the window's procedure was inside its default one
};

// Bits of an expected entry.
enum ExpectFlags : unsigned {
    kAny = 0,
    kWParam = 1u << 0,    // wParam must match
    kLParam = 1u << 1,    // lParam must match
    kOptional = 1u << 2,  // may be missing
    // Sent while one of the recorded procedures was inside its default
    // procedure (DefWindowProcA and its kin): the system's answer to an
    // earlier message rather than the call that started the sequence. An
    // entry without it must come from outside any default procedure.
    kDefProc = 1u << 3,
    kWParamBits = 1u << 4,  // every bit of the expected wParam is set in the logged one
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

    // `alsoRecord`: messages otherwise left out as noise (IsNoise) that this
    // record keeps.
    void Start(std::set<UINT> alsoRecord = {}) {
        entries_.clear();
        alsoRecord_ = std::move(alsoRecord);
        recording_ = true;
    }
    void Stop() { recording_ = false; }
    void Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The recording procedures mark the time they spend in their default
    // procedure, so that what it sends can be told apart.
    void EnterDefault(WNDPROC procedure) { ++inDefault_[procedure]; }
    void LeaveDefault(WNDPROC procedure) { --inDefault_[procedure]; }
    // Messages for windows of the layer's own classes (the MDI client) are
    // recorded only when asked for.
    void RecordClient(bool record) { recordClient_ = record; }
    bool recordsClient() const { return recordClient_; }
    const std::vector<LoggedMessage>& entries() const { return entries_; }

    // Empty when the record matches `expected` (optional entries may be
    // missing; nothing else may differ); otherwise what differs, with the
    // record.
    std::string Compare(const std::vector<ExpectedMessage>& expected) const;

  private:
    bool InDefault(HWND window) const;

    bool recording_ = false;
    bool recordClient_ = false;
    std::map<WNDPROC, int> inDefault_;
    std::set<UINT> alsoRecord_;
    std::vector<LoggedMessage> entries_;
};

// Messages that come often and say little about the sequence (hit tests,
// cursor questions, text reads, painting) are not recorded.
bool IsNoise(UINT message);

std::string MessageName(UINT message);

// Calls the default procedure from the recording procedure `procedure`,
// marked for the log.
template <typename Call>
LRESULT CallDefault(WNDPROC procedure, Call call) {
    MessageLog::Instance().EnterDefault(procedure);
    LRESULT result = call();
    MessageLog::Instance().LeaveDefault(procedure);
    return result;
}
