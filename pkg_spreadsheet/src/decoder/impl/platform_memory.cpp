#include "platform_memory.h"

#include <cstdint>
#include <new>

#if defined(__linux__) && !defined(QV_PORTABLE_FALLBACKS)
#include <sys/mman.h>
#endif

namespace qv::platform {

#if defined(__linux__) && !defined(QV_PORTABLE_FALLBACKS)

void* allocateLargeBlock(std::size_t size) noexcept {
  // Map one alignment unit more than needed and trim, so that the block starts on a huge-page boundary.
  const std::size_t mappedSize = size + kLargeBlockAlign;
  void* mapped = ::mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kLargeBlockAlign - 1) / kLargeBlockAlign * kLargeBlockAlign;
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::uintptr_t end = start + mappedSize;
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  // Only a hint: without transparent huge pages the block works in small pages.
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void freeLargeBlock(void* block, std::size_t size) noexcept { ::munmap(block, size); }

#else

void* allocateLargeBlock(std::size_t size) noexcept {
  return ::operator new (size, std::align_val_t{kLargeBlockAlign}, std::nothrow);
}

void freeLargeBlock(void* block, std::size_t) noexcept {
  ::operator delete (block, std::align_val_t{kLargeBlockAlign});
}

#endif

}  // namespace qv::platform
