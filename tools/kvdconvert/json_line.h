// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// One JSON object on one line, of strings and numbers only: the events
// kvdconvert --json prints, and what a batch run reads back from each of its
// clips' processes.
//
// File names are bytes, not always UTF-8: what is UTF-8 is written as it
// is (control characters, '"' and '\' escaped), and each byte that is not is
// written as the lone surrogate \udc80 ... \udcff, as Python's
// "surrogateescape" does, so a reader can give the name back byte for byte.

// The string as a JSON string, quotes included.
std::string JsonQuoted(const std::string& text);

struct JsonField {
    std::string name;
    std::string value;
    bool number = false;  // written bare (the value is a number's text)
};

// {"name":value,...} in the order given, without a line end.
std::string JsonObject(const std::vector<JsonField>& fields);

// Reads a line JsonObject wrote (strings and numbers, no nesting) into
// name -> value, strings unescaped (\udc80 ... \udcff back to their bytes);
// false for anything else.
[[nodiscard]] bool ReadJsonObject(const std::string& line,
                                  std::map<std::string, std::string>& fields);
