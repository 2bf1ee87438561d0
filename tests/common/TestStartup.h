// The start-up and shut-down of the library layer a test executable tests.
#pragma once

// Run by the test main before any test and after all of them. A tests/<subsystem>/ folder
// defines both (usually in its TestStartup.cpp) to start its layer's steps; executables
// that define neither get the empty defaults of the test-main library.
void TestStartup();
void TestShutdown();
