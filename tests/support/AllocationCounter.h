#pragma once
// Counts the program's global allocations (operator new in all its forms, all threads), for tests
// and benchmarks that check a running frame allocates nothing. Linking this library replaces the
// global allocation functions of the executable.
namespace br::test {

// Global operator new calls made so far in this process.
long long AllocationCount();

}  // namespace br::test
