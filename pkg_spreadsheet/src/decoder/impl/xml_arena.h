// XML tree memory: pugixml's allocation hooks pointed at large chunks mapped with transparent huge pages.
// A decoded sheet's tree takes hundreds of megabytes in small pages; taking them from 2 MiB pages cuts the
// page faults that otherwise dominate parsing, and each chunk goes back to the system as soon as the
// documents using it are gone.
// The hooks also meter: while an XmlTreeMeter is in scope on a thread, the tree memory that thread's parses
// take is counted against the meter's limit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv::detail {

// Installs the hooks once per process; later calls do nothing. Sanitizer builds take tree memory from
// malloc instead of the arena, so that every tree allocation stays visible to them.
void useXmlArena();

// Counts the tree memory allocated on this thread while it is in scope; an allocation that would pass
// `limit` bytes in all fails instead (pugixml then ends the parse as out of memory) and marks the meter.
class XmlTreeMeter {
 public:
  explicit XmlTreeMeter(std::uint64_t limit);
  ~XmlTreeMeter();
  XmlTreeMeter(const XmlTreeMeter&) = delete;
  XmlTreeMeter& operator=(const XmlTreeMeter&) = delete;

  std::uint64_t used() const noexcept { return used_; }
  // True when an allocation was refused for the limit.
  bool refused() const noexcept { return refused_; }
  // Counts `bytes`; false, with the meter marked, when they do not fit.
  bool take(std::size_t bytes) noexcept {
    if (bytes > limit_ - used_) {
      refused_ = true;
      return false;
    }
    used_ += bytes;
    return true;
  }

 private:
  std::uint64_t limit_;
  std::uint64_t used_ = 0;
  bool refused_ = false;
  XmlTreeMeter* previous_;
};

}  // namespace qv::detail
