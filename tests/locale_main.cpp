// Test entry that can first put the process into a named locale (HALYARD_TEST_LOCALE), so the
// same cases prove that nothing depends on the C locale's decimal mark.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
#ifndef _WIN32
  // The system's messages that tests compare, theirs and those of the programs they start, come
  // in English whatever the developer's locale.
  setenv("LC_ALL", "C.UTF-8", 1);
#endif
  if (const char* name = std::getenv("HALYARD_TEST_LOCALE"); name && *name) {
    if (!std::setlocale(LC_ALL, name) || std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
      std::fprintf(stderr, "locale %s with a decimal comma is not available\n", name);
      return 2;
    }
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
