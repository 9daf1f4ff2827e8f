// Loading the whole data directory (three inventories, the exceptions file and
// "sessions.txt") against a plain read of the same files split into words,
// both measured in every iteration of the same run. The figure is the ratio
// load / split; the target is at most 5.
//
// Usage: inventory_load_bench [DATA_DIR] [benchmark options]; by default the
// bundled sample data directory.
#include "inventory/faculty_logic.hpp"
#include "inventory/inventory.hpp"
#include "study_session/study_session.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kestrix::detail;
using clock_type = std::chrono::steady_clock;

fs::path data_directory = KESTRIX_SAMPLE_DATA_DIR;

const std::vector<std::string> inventory_files{"courses_artsci.txt", "courses_eng.txt",
                                               "courses_artsci_summer.txt"};

// The reference: every data file read with a plain stream, word by word.
std::size_t read_and_split(const fs::path& dir) {
    std::size_t words = 0;
    std::vector<std::string> all;
    for (const auto& name : {"courses_artsci.txt", "courses_eng.txt", "courses_artsci_summer.txt",
                             "altwkexcept.txt", "sessions.txt"}) {
        std::ifstream in(dir / name);
        std::string word;
        while (in >> word)
            all.push_back(word);
        words += all.size();
        all.clear();
    }
    return words;
}

std::size_t load_directory(const fs::path& dir) {
    std::deque<inventory> inventories;
    inventories.emplace_back(inventory_files[0], dir, std::make_shared<artsci_faculty_logic>());
    inventories.emplace_back(inventory_files[1], dir, std::make_shared<engineering_faculty_logic>());
    inventories.emplace_back(inventory_files[2], dir, std::make_shared<artsci_faculty_logic>());
    std::size_t activities = 0;
    for (auto& inv : inventories) {
        inv.load();
        for (const auto& [prefix, list] : inv.activities())
            activities += list.size();
    }
    const auto sessions = load_study_sessions(dir / "sessions.txt", inventories);
    return activities + sessions.size();
}

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

void LoadDataDirectory(benchmark::State& state) {
    double split_total = 0;
    double load_total = 0;
    for (auto _ : state) {
        auto start = clock_type::now();
        benchmark::DoNotOptimize(read_and_split(data_directory));
        const double split = seconds_since(start);
        start = clock_type::now();
        benchmark::DoNotOptimize(load_directory(data_directory));
        const double load = seconds_since(start);
        state.SetIterationTime(load);
        split_total += split;
        load_total += load;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = load_total / n * 1e3;
    state.counters["plain_split_ms"] = split_total / n * 1e3;
    state.counters["load_over_split"] = load_total / split_total;
}
BENCHMARK(LoadDataDirectory)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && argv[1][0] != '-') {
        data_directory = argv[1];
        --argc;
        ++argv;
    }
    std::cout << "data directory: " << data_directory << '\n';
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
