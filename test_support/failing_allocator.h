// Test support: an allocator that fails the n-th allocation, to walk every allocation point of an operation
// and see how it ends when memory runs out there.
//
//   const auto walk = qv::test::failEachAllocation([&] { return decode(bytes); },
//                                                  [&](const Result* result, std::exception_ptr error) {
//                                                    return result ? compare(*result) : judge(error);
//                                                  });
//   EXPECT_EQ(walk.faults, std::vector<std::string>{});
//
// Link the target qv_failing_allocator into a test executable of its own: it replaces the global operator
// new and delete (every form: arrays, sized, aligned, nothrow) with ones over malloc and free, so that
// ASan's checks still see every block. pugixml's allocation hooks are wrapped too, once the code under test
// has installed its own. Blocks that libraries take with malloc themselves (libzip, ICU) are not counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qv::test {

// While in scope, the n-th allocation counted from its construction fails: operator new throws
// std::bad_alloc, its nothrow forms and pugixml's hook return null. Only that one fails; the allocations
// after it succeed, so that the code under test can unwind and build its error. One scope at a time, on
// any thread (the count is process-wide).
class FailingAllocation {
 public:
  explicit FailingAllocation(std::uint64_t n) noexcept;
  ~FailingAllocation();
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;

  // True once the n-th allocation has been refused.
  bool failed() const noexcept;
};

// While in scope, allocations are neither counted nor failed: for the set-up inside an operation that is
// not under test.
class UncountedAllocations {
 public:
  UncountedAllocations() noexcept;
  ~UncountedAllocations();
  UncountedAllocations(const UncountedAllocations&) = delete;
  UncountedAllocations& operator=(const UncountedAllocations&) = delete;

 private:
  bool wasArmed_;
};

// Blocks handed out by operator new (and, once wrapped, pugixml's hook) and not yet freed.
std::int64_t liveAllocations() noexcept;

// Wraps pugixml's current allocation hooks so that their allocations count and can fail. Blocks taken
// before the wrap must be freed before it (a run of the code under test leaves none). Calling it again
// does nothing unless the hooks were replaced since.
void countXmlAllocations();
// True while the wrapped hooks are pugixml's.
bool xmlAllocationsCounted();

// What one walk over the allocation points of an operation found.
struct AllocationWalk {
  std::uint64_t points = 0;         // allocations of one run that completes
  std::vector<std::string> faults;  // "allocation n: what went wrong", in order
};

// Runs `operation` once as it is, so that what it builds once per process (caches, XML hooks) is in place,
// then once for each n = 1, 2, ... with the n-th allocation failing, until a run reaches no failing
// allocation. Each run is judged by `judge(const Result* result, const std::exception_ptr& error)`: the
// result of a run that returned (null when it threw) and what a run threw; it returns "" when the run
// ended as it should, else what went wrong. std::bad_alloc escaping and blocks not freed once the result
// and the error are gone are faults whatever the judge says, and so are XML hooks replaced on the way. Stops
// with a fault after `maxPoints` runs.
template <typename Operation, typename Judge>
AllocationWalk failEachAllocation(Operation&& operation, Judge&& judge, std::uint64_t maxPoints = 200'000) {
  using Result = std::decay_t<std::invoke_result_t<Operation&>>;
  { [[maybe_unused]] const Result first = operation(); }
  countXmlAllocations();
  AllocationWalk walk;
  for (std::uint64_t n = 1;; ++n) {
    const std::int64_t before = liveAllocations();
    std::unique_ptr<Result> result;
    std::exception_ptr error;
    bool reached = false;
    {
      const FailingAllocation failing(n);
      try {
        Result value = operation();
        const UncountedAllocations keeping;
        result = std::make_unique<Result>(std::move(value));
      } catch (...) {
        error = std::current_exception();
      }
      reached = failing.failed();
    }
    bool escaped = false;
    if (error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::bad_alloc&) {
        escaped = true;
      } catch (...) {
      }
    }
    std::string fault = escaped ? std::string("std::bad_alloc escaped") : judge(result.get(), error);
    result.reset();
    error = nullptr;
    if (fault.empty()) {
      const std::int64_t lost = liveAllocations() - before;
      if (lost != 0) fault = std::to_string(lost) + " blocks not freed";
    }
    if (!fault.empty()) walk.faults.push_back("allocation " + std::to_string(n) + ": " + fault);
    if (!reached) {
      walk.points = n - 1;
      // Code that installs its XML hooks on every run would leave them uncounted.
      if (!xmlAllocationsCounted())
        walk.faults.push_back("pugixml's allocation hooks were replaced during the walk");
      return walk;
    }
    if (n == maxPoints) {
      walk.points = n;
      walk.faults.push_back("still allocating after " + std::to_string(n) + " allocations");
      return walk;
    }
  }
}

// "" when `error` is an `Error` whose message `accept` takes; else what it is instead.
template <typename Error, typename Accept>
std::string unexpectedError(const std::exception_ptr& error, Accept&& accept) {
  if (!error) return "no error";
  try {
    std::rethrow_exception(error);
  } catch (const Error& e) {
    return accept(std::string_view(e.what())) ? std::string()
                                              : "unexpected message: " + std::string(e.what());
  } catch (const std::exception& e) {
    return "unexpected error type: " + std::string(e.what());
  } catch (...) {
    return "unexpected error of no standard type";
  }
}

// True when `message` says that the input is too large and that memory ran out, as the out-of-memory errors
// do.
inline bool saysOutOfMemory(std::string_view message) {
  const std::size_t tooLarge = message.find("too large");
  return tooLarge != std::string_view::npos && message.find("memory", tooLarge) != std::string_view::npos;
}

}  // namespace qv::test
