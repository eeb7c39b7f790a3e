/*
 * Counts heap allocations on the calling thread by replacing the global new and delete operators;
 * a caller reads allocationsSoFar before and after the code under test and takes the difference.
 */
#include "allocation_count.h"

#include <cstdlib>
#include <new>

namespace {

// Per thread, so that the benchmark library's own threads (if any) never count against the code
// under test.
thread_local std::uint64_t allocations = 0;

void* allocate(std::size_t size) {
    ++allocations;
    // A zero-byte request asks malloc for one byte, so each new still gets its own pointer;
    // failure throws as plain new must.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

std::uint64_t bench::allocationsSoFar() { return allocations; }

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The nothrow forms count too, but return null on failure.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
