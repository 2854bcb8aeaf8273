// A reader-independent check of tagged text: every '<' is "<<" or opens a
// code of two letters (optionally after '/') that ends at its '>' outside
// quotes, with no line end inside; a comment runs to "</CM>". The problems
// found, "" when there are none.
#pragma once

#include <cctype>
#include <string>

namespace lore::test {

inline std::string TaggedSyntaxProblems(const std::string& text) {
  std::string problems;
  size_t i = 0;
  auto note = [&](const char* what) {
    if (problems.size() < 400) problems += std::string(what) + " at " + std::to_string(i) + "; ";
  };
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '<') {
      i += 2;
      continue;
    }
    size_t at = i + 1;
    const bool end = at < text.size() && text[at] == '/';
    if (end) ++at;
    if (at + 2 > text.size() || !std::isalpha(static_cast<unsigned char>(text[at])) ||
        !std::isalpha(static_cast<unsigned char>(text[at + 1]))) {
      note("a '<' that opens no code");
      i = at;
      continue;
    }
    const std::string code = text.substr(at, 2);
    at += 2;
    if (code == "CM" && !end) {
      const size_t close = text.find("</CM>", at);
      if (close == std::string::npos) {
        note("a comment without its end");
        return problems;
      }
      i = close + 5;
      continue;
    }
    bool quoted = false;
    for (; at < text.size(); ++at) {
      const char c = text[at];
      if (c == '"') {
        if (quoted && at + 1 < text.size() && text[at + 1] == '"')
          ++at;
        else
          quoted = !quoted;
      } else if (!quoted && c == '>') {
        break;
      } else if (static_cast<unsigned char>(c) < 32 && c != '\n') {
        note("a control byte inside a code");
      }
    }
    if (at >= text.size()) {
      note("a code without its '>'");
      return problems;
    }
    i = at + 1;
  }
  return problems;
}

}  // namespace lore::test
