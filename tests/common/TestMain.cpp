// Entry point of every test executable: starts the tested layer, runs the tests, shuts down.
#include <gtest/gtest.h>

#include "common/TestStartup.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  TestStartup();
  const int result = RUN_ALL_TESTS();
  TestShutdown();
  return result;
}
