// Numbers that a tuning build can change without a rebuild.
//
// In a normal build TAVLIK_TUNABLE_INT(NAME, value) is `constexpr int NAME =
// value`. Configured with -DTAVLIK_TUNABLE=ON it becomes a variable set once
// at start-up: the value given for NAME in the environment variable
// TAVLIK_TUNE ("NAME=value,NAME=value,..."), else the default. The match tool
// for parameter tuning (tools/spsa.py) starts each engine with its own list.
#pragma once

namespace tavlik {

// The value for `name` in `list` ("NAME=value" entries separated by commas),
// or `fallback` when the list has no well-formed entry for it. A null list
// holds nothing.
int tunableFrom(const char* list, const char* name, int fallback);

// tunableFrom over the environment's TAVLIK_TUNE.
int tunableValue(const char* name, int fallback);

}  // namespace tavlik

#ifdef TAVLIK_TUNABLE
#define TAVLIK_TUNABLE_INT(name, value) inline const int name = ::tavlik::tunableValue(#name, value)
#else
#define TAVLIK_TUNABLE_INT(name, value) constexpr int name = value
#endif
