#include "session/notice_text.h"

#include <cctype>
#include <utility>
#include <vector>

namespace vorix {
namespace {

// Without spaces at either end, runs of spaces made one, and without the
// stops and separators a piece cut from a longer text may end with.
std::string Tidy(std::string_view text) {
  std::string tidy;
  for (const char c : text) {
    if (c == ' ' && (tidy.empty() || tidy.back() == ' ')) continue;
    tidy += c;
  }
  while (!tidy.empty() && (tidy.back() == ' ' || tidy.back() == '.' || tidy.back() == ';' ||
                           tidy.back() == ',' || tidy.back() == ':')) {
    tidy.pop_back();
  }
  return tidy;
}

// "PipeWire: no server answers" names its library first: a capitalised word
// without spaces, then ": ". Such a name is the library's, not a reason.
std::size_t LibraryNameLength(std::string_view words) {
  const std::size_t colon = words.find(": ");
  if (colon == std::string_view::npos || colon == 0 || colon > 20) return 0;
  if (std::isupper(static_cast<unsigned char>(words[0])) == 0) return 0;
  for (std::size_t i = 0; i < colon; ++i) {
    if (std::isalnum(static_cast<unsigned char>(words[i])) == 0) return 0;
  }
  return colon;
}

}  // namespace

ReasonWords SplitReason(std::string_view reason) {
  std::string words;
  std::vector<std::string> pieces;
  int depth = 0;
  for (const char c : reason) {
    if (c == '(') {
      // A piece inside another one goes on the outer piece, after a comma.
      if (depth == 0) {
        pieces.emplace_back();
      } else {
        while (!pieces.back().empty() && pieces.back().back() == ' ') pieces.back().pop_back();
        pieces.back() += ", ";
      }
      ++depth;
    } else if (c == ')' && depth > 0) {
      --depth;
    } else if (depth > 0) {
      pieces.back() += c;
    } else {
      words += c;
    }
  }
  ReasonWords split{Tidy(words), {}};
  std::string library;
  if (const std::size_t name = LibraryNameLength(split.words); name > 0) {
    library = split.words.substr(0, name);
    split.words = Tidy(split.words.substr(name + 2));
  }
  for (const std::string& piece : pieces) {
    const std::string tidy = Tidy(piece);
    if (tidy.empty()) continue;
    if (!split.detail.empty()) split.detail += "; ";
    // The library's name once, before its own words.
    if (!library.empty() && LibraryNameLength(tidy) == 0) {
      split.detail += library + ": ";
      library.clear();
    }
    split.detail += tidy;
  }
  if (split.detail.empty()) split.detail = library;
  return split;
}

std::string NoticeSentence(std::string_view what, std::string_view reason, std::string_view rest) {
  const ReasonWords split = SplitReason(reason);
  std::string sentence = Tidy(what);
  for (const auto& [joint, piece] : {std::pair{": ", split.words}, std::pair{"; ", Tidy(rest)}}) {
    if (piece.empty()) continue;
    if (!sentence.empty()) sentence += joint;
    sentence += piece;
  }
  if (sentence.empty()) sentence = split.detail;
  if (!sentence.empty()) {
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    sentence += '.';
  }
  if (!split.detail.empty() && sentence != split.detail + '.') {
    sentence += " (" + split.detail + ")";
  }
  return sentence;
}

}  // namespace vorix
