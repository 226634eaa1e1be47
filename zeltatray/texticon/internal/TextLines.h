#pragma once
/// \file
/// How a text icon's text is cut into lines: a carriage return starts a new line, and nothing else
/// does (a line feed is part of the line).
#include <string>
#include <vector>

namespace zelta {

/// What separates the lines of a text icon's text.
constexpr char kLineBreak = '\r';

/// The part of S before its first carriage return; all of S when it has none.
std::string FirstLine(const std::string& S);
/// The lines of Text into Lines (emptied first): k carriage returns give k + 1 lines.
void SplitLines(const std::string& Text, std::vector<std::string>& Lines);

} // namespace zelta
