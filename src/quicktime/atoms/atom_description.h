// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "quicktime/atoms/byte_reader.h"

// The fields of one atom as a dump lists them: " name value" pairs after
// the atom's type and size.
class AtomFields {
  public:
    void Add(const std::string& name, const std::string& value) {
        text_ += " " + name + " " + value;
    }
    void Add(const std::string& name, std::uint64_t value) { Add(name, std::to_string(value)); }
    void AddSigned(const std::string& name, std::int64_t value) {
        Add(name, std::to_string(value));
    }
    // Text that follows the pairs as it is ("[3 x 1]").
    void Append(const std::string& text) { text_ += text; }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// Describes a leaf atom from its payload: adds its fields (as far as they
// could be read) and answers the reader's verdict, false when damaged.
// Each atom's describer sits beside its reader.
using AtomDescriber = bool (*)(ByteReader& payload, AtomFields& fields);

// A four-char code quoted, with characters outside printable ASCII as '.'.
std::string QuotedCode(FourCharCode code);

// A fixed-point value with `fractionBits` bits of fraction, to 4 digits.
std::string FixedText(std::int64_t value, int fractionBits);
