// The heap settings the program makes before its first thread: a worker
// thread (the first list after the login is read by one) takes its blocks
// from the main heap, where the window frees them and the next list finds
// them again.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "uSubjectListView.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

// The number of heaps the C library reports.
int Heaps() {
  char* text = nullptr;
  size_t size = 0;
  FILE* report = open_memstream(&text, &size);
  if (!report) return -1;
  malloc_info(0, report);
  fclose(report);
  int heaps = 0;
  for (const char* at = text; (at = std::strstr(at, "<heap nr=")) != nullptr; at += 9) ++heaps;
  std::free(text);
  return heaps;
}

}  // namespace

TEST(HeapForLongLists, AWorkerThreadTakesItsBlocksFromTheMainHeap) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer has an allocator of its own";
  // The settings hold from before the first thread of a process: the child
  // is a new run of this executable, as the program is.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        KeepHeapForLongLists();
        void* block = nullptr;
        // A megabyte: below the size the C library maps by itself.
        std::thread worker([&block] { block = std::malloc(1 << 20); });
        worker.join();
        const int heaps = Heaps();
        std::free(block);
        std::fprintf(stderr, "heaps: %d\n", heaps);
        std::_Exit(heaps == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "heaps: 1");
}
