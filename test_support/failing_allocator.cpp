/*
 * Counts heap allocations for out-of-memory tests and can make one of them fail. Every global new
 * and delete defined here goes through take, takeAligned and give. These keep a count of live
 * blocks and, while a FailingAllocation scope is armed, number each allocation and refuse the one
 * that matches the scope's target. UncountedAllocations pauses the numbering within its scope and
 * restores the arming it found. countXmlAllocations routes pugixml's allocator through the same
 * count and refusal. A refused allocation yields null from the nothrow forms and pugixml, and
 * std::bad_alloc from the other forms.
 */
#include "test_support/failing_allocator.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <pugixml.hpp>

namespace qv::test {
namespace {

// Relaxed order is enough: one scope arms at a time, and every run that it counts happens inside it.
std::atomic<bool> armed{false};
// The number of allocations the armed scope has seen; the first one is number 1.
std::atomic<std::uint64_t> seen{0};
// The number of the allocation to refuse; 0 refuses none, since numbering starts at 1.
std::atomic<std::uint64_t> failAt{0};
// Set once the target was refused; failed() reads it.
std::atomic<bool> refused{false};
// Blocks handed out and not yet given back, counted whether or not a scope is armed.
std::atomic<std::int64_t> live{0};

// Counts one allocation; true when it is the one to fail.
bool refuseThisOne() noexcept {
  if (!armed.load(std::memory_order_relaxed)) return false;
  // With failAt 3, successive calls see k = 1, 2, 3 and only the third is refused; later ones pass
  // again.
  const std::uint64_t k = seen.fetch_add(1, std::memory_order_relaxed) + 1;
  if (k != failAt.load(std::memory_order_relaxed)) return false;
  refused.store(true, std::memory_order_relaxed);
  return true;
}

void* take(std::size_t size) noexcept {
  if (refuseThisOne()) return nullptr;
  // malloc(0) may return null, which takeOrThrow would turn into bad_alloc; asking for one byte
  // gives a real block.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block) live.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void* takeAligned(std::size_t size, std::align_val_t align) noexcept {
  if (refuseThisOne()) return nullptr;
  const auto alignment = static_cast<std::size_t>(align);
  // Keeps size + alignment - 1 in the rounding below from overflowing.
  if (size > SIZE_MAX - alignment) return nullptr;
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = ((size == 0 ? 1 : size) + alignment - 1) / alignment * alignment;
  // Example: size 10 with alignment 16 gives (10 + 15) / 16 * 16 = 16.
  void* block = std::aligned_alloc(alignment, rounded);
  if (block) live.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void give(void* block) noexcept {
  // Deleting null frees nothing and leaves live unchanged.
  if (!block) return;
  live.fetch_sub(1, std::memory_order_relaxed);
  std::free(block);
}

void* takeOrThrow(std::size_t size) {
  void* block = take(size);
  if (!block) throw std::bad_alloc();
  return block;
}

void* takeAlignedOrThrow(std::size_t size, std::align_val_t align) {
  void* block = takeAligned(size, align);
  if (!block) throw std::bad_alloc();
  return block;
}

// pugixml's functions as they were before countXmlAllocations, which the counted ones forward to.
pugi::allocation_function xmlTake = nullptr;
pugi::deallocation_function xmlGive = nullptr;

void* countedXmlTake(std::size_t size) {
  if (refuseThisOne()) return nullptr;
  void* block = xmlTake(size);
  if (block) live.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void countedXmlGive(void* block) {
  if (block) live.fetch_sub(1, std::memory_order_relaxed);
  xmlGive(block);
}

}  // namespace

// Resets the count and the refusal before arming, so the first allocation after arming is number
// 1.
FailingAllocation::FailingAllocation(std::uint64_t n) noexcept {
  seen.store(0, std::memory_order_relaxed);
  failAt.store(n, std::memory_order_relaxed);
  refused.store(false, std::memory_order_relaxed);
  armed.store(true, std::memory_order_seq_cst);
}

FailingAllocation::~FailingAllocation() { armed.store(false, std::memory_order_seq_cst); }

bool FailingAllocation::failed() const noexcept { return refused.load(std::memory_order_relaxed); }

// Disarms for its own lifetime and remembers whether a scope was armed; the destructor puts that
// state back, so these scopes can nest.
UncountedAllocations::UncountedAllocations() noexcept
    : wasArmed_(armed.exchange(false, std::memory_order_seq_cst)) {}

UncountedAllocations::~UncountedAllocations() { armed.store(wasArmed_, std::memory_order_seq_cst); }

std::int64_t liveAllocations() noexcept { return live.load(std::memory_order_relaxed); }

void countXmlAllocations() {
  // A second call would otherwise save the counted functions as the ones to forward to, and
  // countedXmlTake would call itself.
  if (pugi::get_memory_allocation_function() == countedXmlTake) return;
  xmlTake = pugi::get_memory_allocation_function();
  xmlGive = pugi::get_memory_deallocation_function();
  pugi::set_memory_management_functions(countedXmlTake, countedXmlGive);
}

bool xmlAllocationsCounted() { return pugi::get_memory_allocation_function() == countedXmlTake; }

}  // namespace qv::test

// The global allocation functions, every form, over malloc and free.
void* operator new(std::size_t size) { return qv::test::takeOrThrow(size); }
void* operator new[](std::size_t size) { return qv::test::takeOrThrow(size); }
// The nothrow forms pass on null for a refused or failed allocation instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return qv::test::take(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return qv::test::take(size); }
// The aligned forms use aligned_alloc with the size rounded up.
void* operator new(std::size_t size, std::align_val_t align) {
  return qv::test::takeAlignedOrThrow(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return qv::test::takeAlignedOrThrow(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return qv::test::takeAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return qv::test::takeAligned(size, align);
}

// Each delete form, sized or aligned, goes to give and ignores its extra arguments, since blocks
// from both malloc and aligned_alloc are released with free.
void operator delete(void* block) noexcept { qv::test::give(block); }
void operator delete[](void* block) noexcept { qv::test::give(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { qv::test::give(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { qv::test::give(block); }
void operator delete(void* block, std::size_t) noexcept { qv::test::give(block); }
void operator delete[](void* block, std::size_t) noexcept { qv::test::give(block); }
void operator delete(void* block, std::align_val_t) noexcept { qv::test::give(block); }
void operator delete[](void* block, std::align_val_t) noexcept { qv::test::give(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { qv::test::give(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  qv::test::give(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { qv::test::give(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { qv::test::give(block); }
