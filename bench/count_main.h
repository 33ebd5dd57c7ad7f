#pragma once
// The main of a benchmark that also has a counting mode: `--count [--frames=N]` runs `count(N)`
// once, without the timing loop (for perf or callgrind); otherwise Google Benchmark runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

template <class Count>
int CountOrBenchmarkMain(int argc, char** argv, int defaultFrames, Count count) {
  bool counting = false;
  int frames = defaultFrames;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--count") == 0) counting = true;
    if (std::strncmp(argv[i], "--frames=", 9) == 0) frames = std::max(1, std::atoi(argv[i] + 9));
  }
  if (counting) return count(frames);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
