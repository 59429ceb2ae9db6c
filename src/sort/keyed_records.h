// A line with its sort key in front, as the sort carries it when the caller
// gives the keys: the key escaped so that it holds no zero byte and no LF,
// a zero byte, the line's offset in the input as fixed-width digits, then the
// line. A plain byte sort of records orders them by key, then by offset,
// which keeps equal keys in file order; the head (all before the line) is cut
// off again as the last merge writes the lines out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Appends the key escaped, without the zero that ends it: the four bytes that
// need it are written as two that keep the order of unsigned bytes.
void appendEscapedKey(std::string_view key, std::vector<std::uint8_t>& out);

// Appends the record of `line` (without its LF), followed by an LF.
void appendRecord(std::string_view key, std::uint64_t offset, std::span<const std::uint8_t> line,
                  std::vector<std::uint8_t>& out);

// The length of a record's head: its escaped key, the zero and the offset.
std::size_t recordHeadLength(std::string_view record);
