/*
 * Walks the words once, left to right, and fills a StartOptions that the caller acts on; nothing
 * is printed or started here. A value keyword advances the loop index past its value, so that
 * value is never itself compared with the keywords. Numbers pass through toInt, which appends each
 * refusal to the same StartOptions, so the errors come out in word order.
 */
#include "app/options.h"

#include <cctype>
#include <climits>
#include <optional>

#include "protocol/parse.h"

namespace tavlik {

namespace {

// Case-insensitive comparison with an upper-case keyword.
bool sameWord(const std::string& word, const char* keyword) {
  size_t i = 0;
  // Both sides are folded, since "--help" and "--version" are passed in lower case. The casts
  // matter because toupper is undefined for negative char values.
  for (; i < word.size() && keyword[i]; ++i)
    if (std::toupper(static_cast<unsigned char>(word[i])) != std::toupper(static_cast<unsigned char>(keyword[i])))
      return false;
  // Both must end together: "THREAD" stops with the S of "THREADS" left over and does not match.
  return i == word.size() && !keyword[i];
}

// atoi-like: optional sign and leading digits, anything else 0. Nothing (and
// an error line in `options`) for a number beyond the 32-bit range.
std::optional<int64_t> toInt(const std::string& keyword, const std::string& text, StartOptions& options) {
  const int64_t value = parseLeadingInteger(text).value_or(0);
  if (value >= INT_MIN && value <= INT_MAX) return value;
  options.errors.push_back("ERROR bad value for " + keyword + ": " + text);
  return std::nullopt;
}

}  // namespace

StartOptions readOptions(const std::vector<std::string>& words) {
  StartOptions options;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const bool hasValue = i + 1 < words.size();
    if (sameWord(word, "BENCH")) {
      options.bench = true;
    } else if (sameWord(word, "--help") || sameWord(word, "-h")) {
      options.help = true;
    } else if (sameWord(word, "--version")) {
      options.version = true;
    } else if (sameWord(word, "THREADS")) {
      if (!hasValue) continue;
      // The index moves on even when toInt refuses the number, so a refused value is not read as
      // the next keyword.
      if (const std::optional<int64_t> n = toInt("THREADS", words[++i], options)) options.threads = *n > 0 ? *n : 1;
    } else if (sameWord(word, "MULTIPV")) {
      if (!hasValue) continue;
      if (const std::optional<int64_t> n = toInt("MULTIPV", words[++i], options)) options.multiPv = *n > 0 ? *n : 1;
    } else if (sameWord(word, "HASH_SIZE")) {
      if (!hasValue) continue;
      // The product is formed in 64 bits: the largest accepted n, 2147483647, times 1024 would not
      // fit in 32.
      if (const std::optional<int64_t> n = toInt("HASH_SIZE", words[++i], options))
        options.hashBytes = *n > 0 ? *n * 1024 : DEFAULT_MAX_MEMORY;
    } else if (sameWord(word, "DATABASE")) {
      if (hasValue) options.databasePath = words[++i];
    } else if (sameWord(word, "COMMANDS")) {
      if (!hasValue) continue;
      options.script = words[++i];
      // "START#15$BEGIN" becomes the two lines "START 15" and "BEGIN".
      for (char& c : options.script)
        c = c == '#' ? ' ' : c == '$' ? '\n' : c;
    }
    // TRACE, DEBUG, INFO, WARN, ERROR and unknown words: nothing to do.
  }
  return options;
}

}  // namespace tavlik
