// A guard-page allocator for the image fuzz targets. The library's loaders are
// not instrumented, so an overflow of theirs past a heap block would go
// unnoticed; while guarding is on, every block ends right at an inaccessible
// page, and the few bytes of alignment slack are checked when it is freed.
#pragma once

#include <cstddef>

void GuardAllocations(bool on);
// A copy of `data` that ends at an inaccessible page; free it with std::free.
unsigned char* GuardedCopy(const unsigned char* data, std::size_t size);
