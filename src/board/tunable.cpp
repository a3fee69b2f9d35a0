/*
 * Looks up a named integer in a comma-separated list, which tunableValue takes from the
 * environment, and returns the caller's fallback if no entry fits.
 */
#include "board/tunable.h"

#include <cstdlib>
#include <cstring>

namespace tavlik {

int tunableFrom(const char* list, const char* name, int fallback) {
  if (!list) return fallback;
  const size_t nameLength = std::strlen(name);
  for (const char* entry = list; *entry;) {
    const char* end = std::strchr(entry, ',');
    if (!end) end = entry + std::strlen(entry);
    if (size_t(end - entry) > nameLength && std::strncmp(entry, name, nameLength) == 0 && entry[nameLength] == '=') {
      const char* digits = entry + nameLength + 1;
      char* parsed = nullptr;
      const long value = std::strtol(digits, &parsed, 10);
      // The number must run right up to the entry's end. A bad entry doesn't stop the scan:
      // "A=5x,A=7" gives 7 for A.
      if (parsed == end && parsed != digits && value >= -1000000 && value <= 1000000) return int(value);
    }
    entry = *end ? end + 1 : end;
  }
  return fallback;
}

int tunableValue(const char* name, int fallback) { return tunableFrom(std::getenv("TAVLIK_TUNE"), name, fallback); }

}  // namespace tavlik
