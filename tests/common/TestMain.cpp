// Entry point of every test executable: starts the tested layer, runs the tests, shuts down.
#include <gtest/gtest.h>

#include "common/TestStartup.h"
#include "platform/Win32.h"
#include <objbase.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The tests run on a thread in a single-threaded apartment, as the host's GUI thread is
  // (a file manager takes part in OLE drag and drop). Without it every picture decode sets
  // COM up and tears it down again, which costs most of a sweep over thousands of pictures.
  // Threads without COM are tested on threads of their own.
  const bool com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  TestStartup();
  const int result = RUN_ALL_TESTS();
  TestShutdown();
  if (com) ::CoUninitialize();
  return result;
}
