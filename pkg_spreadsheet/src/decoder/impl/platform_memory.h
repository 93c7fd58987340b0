// Large blocks of memory straight from the system, for the XML tree arena. On Linux a block is mapped
// anonymously and asks for transparent huge pages, which cut the page faults of a large parse; elsewhere
// it comes from the C++ heap, aligned the same way (also on Linux when QV_PORTABLE_FALLBACKS is defined).
#pragma once

#include <cstddef>

namespace qv::platform {

// Blocks start on a multiple of this (a huge page on x86-64 Linux); sizes in multiples of it waste nothing.
inline constexpr std::size_t kLargeBlockAlign = std::size_t{2} << 20;

// Returns `size` bytes (a non-zero multiple of kLargeBlockAlign) starting on a multiple of
// kLargeBlockAlign, or nullptr when the system has no memory for them.
void* allocateLargeBlock(std::size_t size) noexcept;

// Gives back a block from allocateLargeBlock; `size` is the size it was allocated with.
void freeLargeBlock(void* block, std::size_t size) noexcept;

}  // namespace qv::platform
