// Colour lookup benchmarks. The first name2hex builds all six colour tables (10,722 entries, six sorts,
// six maps); that cost can be paid only once per process, so it is timed by hand before the Google
// Benchmark cases run. Run it a few times and read the spread of the first figure.
//
//   build/<dir>/bench/colors_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "pkg_colors/pkg_colors.h"

namespace {

void BM_Name2HexFirstTable(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qv::name2hex("AliceBlue"));
}
BENCHMARK(BM_Name2HexFirstTable);

void BM_Name2HexLastTable(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qv::name2hex("RAL 9023"));
}
BENCHMARK(BM_Name2HexLastTable);

void BM_Name2HexMiss(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qv::name2hex("no such colour"));
}
BENCHMARK(BM_Name2HexMiss);

void BM_FromStringName(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qv::RGB::fromString("AliceBlue"));
}
BENCHMARK(BM_FromStringName);

void BM_FromStringHex(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qv::RGB::fromString("#FF8000"));
}
BENCHMARK(BM_FromStringHex);

void BM_FromStringList(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qv::RGB::fromString("rgb(100%, 50%, 0)"));
}
BENCHMARK(BM_FromStringList);

}  // namespace

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  const std::string hex = qv::name2hex("RAL 5015");
  const auto end = std::chrono::steady_clock::now();
  std::size_t entries = 0;
  for (const qv::ColorTable* table : qv::aCOLORS()) entries += table->colors().size();
  std::printf("first name2hex (builds %zu entries in 6 tables): %.3f ms, result %s\n", entries,
              std::chrono::duration<double, std::milli>(end - start).count(), hex.c_str());

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
