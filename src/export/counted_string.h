#pragma once

#include <memory>
#include <string>

// Names, paths and prompts go to the engine as counted strings: a length
// byte, then up to 255 characters. The block owns itself, so it is
// released on every path.
using CountedString = std::unique_ptr<unsigned char[]>;

// The characters of `text` up to its first zero, at most 255 of them,
// behind their count.
CountedString ToCountedString(const std::string& text);
