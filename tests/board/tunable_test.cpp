/*
 * Feeds tunableFrom comma-separated NAME=value lists and expects the first exact name with a whole
 * integer value, or else the caller's default.
 */
#include "board/tunable.h"

#include <gtest/gtest.h>

namespace tavlik {
namespace {

TEST(TunableTest, ReadsTheNamedEntryAndFallsBackOnAnythingElse) {
  struct Case {
    const char* list;
    const char* name;
    // No list holds 7 as a value, so 7 here means the default was returned.
    int expected;
  };
  // 99999999999 exceeds a 32-bit int and must give the default, not a truncated number.
  const Case cases[] = {
      {nullptr, "MARGIN", 7},
      {"", "MARGIN", 7},
      {"MARGIN=220", "MARGIN", 220},
      {"OFFSET=-3,MARGIN=190,DEPTH=4", "MARGIN", 190},
      {"OFFSET=-3", "OFFSET", -3},
      {"MARGIN_IMPROVING=40", "MARGIN", 7},  // a longer name is another entry
      {"XMARGIN=40", "MARGIN", 7},
      {"MARGIN=", "MARGIN", 7},
      {"MARGIN=12a", "MARGIN", 7},
      {"MARGIN=1.5", "MARGIN", 7},
      {"MARGIN=99999999999", "MARGIN", 7},
      {"MARGIN=x,MARGIN=30", "MARGIN", 30},  // the first well-formed entry
      {",,MARGIN=30,", "MARGIN", 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tunableFrom(c.list, c.name, 7), c.expected) << (c.list ? c.list : "(null)");
}

}  // namespace
}  // namespace tavlik
