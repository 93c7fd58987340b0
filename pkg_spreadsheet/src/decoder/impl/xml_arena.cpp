#include "xml_arena.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <pugixml.hpp>

#include "platform_memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define QV_XML_ARENA 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define QV_XML_ARENA 0
#endif
#endif
#ifndef QV_XML_ARENA
#define QV_XML_ARENA 1
#endif

namespace qv::detail {

namespace {

thread_local XmlTreeMeter* activeMeter = nullptr;

// False when the thread's meter refuses `size` more bytes.
bool metered(std::size_t size) {
  XmlTreeMeter* meter = activeMeter;
  return !meter || meter->take(size);
}

}  // namespace

XmlTreeMeter::XmlTreeMeter(std::uint64_t limit) : limit_(limit), previous_(activeMeter) {
  activeMeter = this;
}

XmlTreeMeter::~XmlTreeMeter() { activeMeter = previous_; }

#if QV_XML_ARENA
namespace {

constexpr std::size_t kChunkBytes = std::size_t{64} << 20;
// A request above this gets a chunk of its own, so that big blocks waste no room in shared chunks.
constexpr std::size_t kOwnChunkAbove = kChunkBytes / 4;

struct Chunk {
  char* base;
  std::size_t size;
  std::size_t used;
  std::size_t live;  // blocks handed out and not yet freed
};

// Before every block, so that freeing finds its chunk; 16 bytes keep the block aligned like malloc's.
struct alignas(16) Header {
  Chunk* chunk;
};

std::mutex mutex;
Chunk* current = nullptr;

std::size_t roundUp(std::size_t value, std::size_t unit) { return (value + unit - 1) / unit * unit; }

Chunk* newChunk(std::size_t bytes) {
  const std::size_t size = roundUp(bytes, platform::kLargeBlockAlign);
  void* block = platform::allocateLargeBlock(size);
  if (!block) return nullptr;
  Chunk* chunk = new (std::nothrow) Chunk{static_cast<char*>(block), size, 0, 0};
  if (!chunk) platform::freeLargeBlock(block, size);
  return chunk;
}

void dropChunk(Chunk* chunk) {
  platform::freeLargeBlock(chunk->base, chunk->size);
  delete chunk;
}

void* allocate(std::size_t size) {
  if (!metered(size)) return nullptr;
  const std::size_t need = roundUp(size, alignof(Header)) + sizeof(Header);
  const std::lock_guard<std::mutex> lock(mutex);
  Chunk* chunk = nullptr;
  if (need > kOwnChunkAbove) {
    chunk = newChunk(need);
  } else {
    if (!current || current->used + need > current->size) {
      Chunk* fresh = newChunk(kChunkBytes);
      if (!fresh) return nullptr;
      if (current && current->live == 0) dropChunk(current);
      current = fresh;
    }
    chunk = current;
  }
  if (!chunk) return nullptr;
  auto* header = reinterpret_cast<Header*>(chunk->base + chunk->used);
  chunk->used += need;
  ++chunk->live;
  header->chunk = chunk;
  return header + 1;
}

void deallocate(void* pointer) {
  if (!pointer) return;
  const std::lock_guard<std::mutex> lock(mutex);
  Chunk* chunk = (static_cast<Header*>(pointer) - 1)->chunk;
  if (--chunk->live > 0) return;
  // A chunk without blocks goes back to the system, the current one included, so that nothing stays
  // mapped between decodings.
  if (chunk == current) current = nullptr;
  dropChunk(chunk);
}

}  // namespace

#else

namespace {

void* allocate(std::size_t size) { return metered(size) ? std::malloc(size) : nullptr; }

void deallocate(void* pointer) { std::free(pointer); }

}  // namespace

#endif

void useXmlArena() {
  static const bool installed = [] {
    pugi::set_memory_management_functions(allocate, deallocate);
    return true;
  }();
  (void)installed;
}

}  // namespace qv::detail
