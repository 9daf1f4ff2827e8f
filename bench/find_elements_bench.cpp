// find_elements over pages of 5 to 50 MB, next to a plain std::search scan of
// the same text for the closing tag: the time per byte of both should stay
// flat as the page grows, which shows that find_elements is linear.
#include "parsers/find_elements.hpp"
#include "parsers/table_rows.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t megabyte = 1000 * 1000;

/// A department page: tables of course rows, each row a handful of cells with
/// attributes, tags and entities, like the faculty pages.
std::string course_page(std::size_t bytes) {
    std::string page = "<html><body><h1>Timetable</h1>\n";
    const std::string row =
        "<tr><td class=\"code\">CHM247H1</td><td>F</td><td><b>Introductory Organic Chemistry</b></td>"
        "<td>L0101</td><td></td><td>MWF10&nbsp;(A)</td><td>SS 2117</td><td>Smith, J.</td></tr>\n";
    while (page.size() < bytes) {
        page += "<TABLE border=\"1\">\n<tr><th>Course</th><th>Sec</th></tr>\n";
        for (int i = 0; i < 40; ++i)
            page += row;
        page += "</TABLE>\n<p>Notes &amp; remarks</p>\n";
    }
    return page;
}

/// The worst shape for a naive scanner: nothing but tag openers that never
/// close.
std::string unclosed_page(std::size_t bytes) {
    std::string page;
    while (page.size() < bytes)
        page += "<table<tr<td x";
    return page;
}

const std::string& page(int shape, std::size_t megabytes) {
    static std::map<std::pair<int, std::size_t>, std::string> pages;
    auto& text = pages[{shape, megabytes}];
    if (text.empty())
        text = shape == 0 ? course_page(megabytes * megabyte) : unclosed_page(megabytes * megabyte);
    return text;
}

void report(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    // Time per byte in nanoseconds: flat across sizes means linear.
    state.counters["ns_per_byte"] = benchmark::Counter(
        static_cast<double>(bytes) / 1e9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void FindTables(benchmark::State& state) {
    const auto& text = page(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        auto tables = kestrix::detail::find_elements(text, "table");
        benchmark::DoNotOptimize(tables.data());
    }
    report(state, text.size());
}

void FindRowsAndCells(benchmark::State& state) {
    const auto& text = page(0, static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        std::size_t cells = 0;
        for (const auto table : kestrix::detail::find_elements(text, "table"))
            for (const auto row : kestrix::detail::find_elements(table, "tr"))
                cells += kestrix::detail::find_elements(row, "td").size();
        benchmark::DoNotOptimize(cells);
    }
    report(state, text.size());
}

// Reference: one std::search pass counting the closing tags.
void SearchReference(benchmark::State& state) {
    const auto& text = page(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    const std::string_view closing = "</TABLE>";
    for (auto _ : state) {
        std::size_t count = 0;
        auto at = text.begin();
        while ((at = std::search(at, text.end(), closing.begin(), closing.end())) != text.end()) {
            ++count;
            at += static_cast<std::ptrdiff_t>(closing.size());
        }
        benchmark::DoNotOptimize(count);
    }
    report(state, text.size());
}

void sizes(benchmark::internal::Benchmark* b, bool both_shapes) {
    for (int shape = 0; shape < (both_shapes ? 2 : 1); ++shape)
        for (const int mb : {5, 10, 25, 50})
            b->Args({shape, mb});
    b->ArgNames({"unclosed", "MB"})->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

} // namespace

BENCHMARK(SearchReference)->Apply([](auto* b) { sizes(b, true); });
BENCHMARK(FindTables)->Apply([](auto* b) { sizes(b, true); });
BENCHMARK(FindRowsAndCells)->Apply([](auto* b) { sizes(b, false); });

BENCHMARK_MAIN();
