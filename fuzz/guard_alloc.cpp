/*
 * Takes over malloc, calloc, realloc and free for the whole program and passes each call on either
 * to the C library or to guarded blocks of its own. A guarded block has its own page mapping with
 * an inaccessible page at the end. Live guarded blocks stand in one table under a spin lock, and
 * free and realloc look a pointer up there instead of trusting the switch, so a block may outlive
 * the period in which it was made.
 */
#include "guard_alloc.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

namespace {

const std::size_t ALIGN = 16;
const unsigned char SLACK_FILL = 0xa5;
const int MAX_BLOCKS = 4096;

struct Block {
    unsigned char* data;
    std::size_t size;
    unsigned char* map;
    std::size_t map_size;
};

std::atomic<bool> guarding(false);
std::atomic_flag lock = ATOMIC_FLAG_INIT;
// Live blocks fill the first block_count entries in no order. The array is fixed because a growing
// one would call the very allocator it serves.
Block blocks[MAX_BLOCKS];
int block_count = 0;

// Not recursive: code that holds it must not allocate or free, or it spins for ever.
struct Locked {
    Locked() {
        while (lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Locked() { lock.clear(std::memory_order_release); }
};

// Uses plain write because stdio may allocate, and GuardedAlloc calls this with the lock held.
[[noreturn]] void Die(const char* what) {
    const char* text = "guard_alloc: ";
    write(2, text, std::strlen(text));
    write(2, what, std::strlen(what));
    write(2, "\n", 1);
    std::abort();
}

// For 20 bytes and 4096-byte pages: rounded is 32, body 4096, the mapping 8192, and data starts at
// base + 4064 with 12 slack bytes after it.
void* GuardedAlloc(std::size_t size) {
    std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t rounded = (size + ALIGN - 1) / ALIGN * ALIGN;
    // Close to SIZE_MAX the sum wraps round, so the rounded size comes out smaller than the
    // request.
    if (rounded < size) {
        return nullptr;
    }
    std::size_t body = (rounded + page - 1) / page * page;
    std::size_t map_size = body + page;
    void* map = mmap(nullptr, map_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) {
        return nullptr;
    }
    unsigned char* base = static_cast<unsigned char*>(map);
    mprotect(base + body, page, PROT_NONE);
    unsigned char* data = base + body - rounded;
    std::memset(data + size, SLACK_FILL, rounded - size);
    Locked held;
    if (block_count == MAX_BLOCKS) {
        Die("too many live guarded blocks");
    }
    blocks[block_count++] = {data, size, base, map_size};
    return data;
}

// Removes the block of `p` from the table and returns it; false when `p` is no guarded block.
bool TakeBlock(void* p, Block& found) {
    Locked held;
    for (int i = 0; i < block_count; ++i) {
        if (blocks[i].data == p) {
            found = blocks[i];
            // The last entry fills the gap, which keeps the live entries contiguous.
            blocks[i] = blocks[--block_count];
            return true;
        }
    }
    return false;
}

// Leaves the entry in the table, since realloc needs the old block intact until the copy is done.
bool FindBlock(void* p, Block& found) {
    Locked held;
    for (int i = 0; i < block_count; ++i) {
        if (blocks[i].data == p) {
            found = blocks[i];
            return true;
        }
    }
    return false;
}

// Expects a block already taken out of the table. Unmapping, rather than reusing, makes a later
// access to the freed address trap while nothing else is mapped there.
void Release(const Block& b) {
    std::size_t rounded = (b.size + ALIGN - 1) / ALIGN * ALIGN;
    for (std::size_t i = b.size; i < rounded; ++i) {
        if (b.data[i] != SLACK_FILL) {
            Die("write past the end of a heap block");
        }
    }
    munmap(b.map, b.map_size);
}

} // namespace

void GuardAllocations(bool on) {
    guarding = on;
}

// Guarded whatever the switch says. An empty input still gets one byte, so the result is a real
// block to free.
unsigned char* GuardedCopy(const unsigned char* data, std::size_t size) {
    unsigned char* copy = static_cast<unsigned char*>(GuardedAlloc(size == 0 ? 1 : size));
    if (copy == nullptr) {
        Die("no memory for a guarded copy");
    }
    if (size > 0) {
        std::memcpy(copy, data, size);
    }
    return copy;
}

extern "C" {

void* malloc(std::size_t size) {
    return guarding ? GuardedAlloc(size) : __libc_malloc(size);
}

void* calloc(std::size_t n, std::size_t size) {
    if (!guarding) {
        return __libc_calloc(n, size);
    }
    // Refuses a product that would wrap round to a small block.
    if (size != 0 && n > SIZE_MAX / size) {
        return nullptr;
    }
    // Fresh anonymous pages are zero already, and the slack is refilled after.
    return GuardedAlloc(n * size);
}

void free(void* p) {
    if (p == nullptr) {
        return;
    }
    Block b;
    if (TakeBlock(p, b)) {
        Release(b);
    } else {
        __libc_free(p);
    }
}

// Moves the data whenever the old block is guarded or guarding is on; the new block's kind follows
// the switch. If the new allocation fails, the old block stays valid.
void* realloc(void* p, std::size_t size) {
    Block b;
    bool guarded = p != nullptr && FindBlock(p, b);
    if (!guarded && !guarding) {
        return __libc_realloc(p, size);
    }
    void* q = malloc(size);
    if (q != nullptr && p != nullptr) {
        std::size_t old = guarded ? b.size : malloc_usable_size(p);
        std::memcpy(q, p, old < size ? old : size);
        free(p);
    }
    return q;
}
}
