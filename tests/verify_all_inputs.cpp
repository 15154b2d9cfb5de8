// Checks the two converters' arithmetic over every input they can be given:
// - every float but the NaNs: the extended-precision Fahrenheit against MPFR at 64-bit
//   precision rounding to nearest (the independent reference), and the native path against
//   the software path;
// - every 32-bit count of metres: the whole feet in extended and in double precision against
//   the exact integer product cut toward zero.
// Options: --stride=N checks every N-th input only; --mpfr-stride=N asks MPFR for every N-th
// of those (the other checks still cover each one). A prime stride samples every pattern of
// low bits alike. Exits 1 on any mismatch.

#include "fahrenheit.h"
#include "feet.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mpfr.h>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint64_t all_inputs = std::uint64_t{1} << 32;
constexpr std::uint64_t block = std::uint64_t{1} << 20;

struct Counts {
    std::uint64_t floats = 0, by_mpfr = 0, counts = 0, mismatches = 0;
};

std::mutex report_lock;

void report(const char* what, std::uint32_t input, const char* expected, const char* got)
{
    const std::lock_guard lock(report_lock);
    std::fprintf(stderr, "mismatch in %s for input 0x%08" PRIx32 ": expected %s, got %s\n", what,
                 input, expected, got);
}

std::string hex(float f)
{
    char text[32];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(f));
    return text;
}

float fahrenheit_by_mpfr(float celsius, mpfr_t x)
{
    mpfr_set_flt(x, celsius, MPFR_RNDN);
    mpfr_mul_ui(x, x, 9, MPFR_RNDN);
    mpfr_div_ui(x, x, 5, MPFR_RNDN);
    mpfr_add_ui(x, x, 32, MPFR_RNDN);
    return mpfr_get_flt(x, MPFR_RNDN);
}

void check_float(std::uint32_t bits, bool with_mpfr, mpfr_t x, Counts& counts)
{
    const float celsius = std::bit_cast<float>(bits);
    if (std::isnan(celsius))
        return;
    ++counts.floats;
    const float result = fahrenheit_from_celsius(celsius);
    if constexpr (native_extended) {
        const float software = fahrenheit_in_software(celsius);
        if (std::bit_cast<std::uint32_t>(result) != std::bit_cast<std::uint32_t>(software)) {
            ++counts.mismatches;
            report("fahrenheit, software path", bits, hex(result).c_str(), hex(software).c_str());
        }
    }
    if (with_mpfr) {
        ++counts.by_mpfr;
        const float reference = fahrenheit_by_mpfr(celsius, x);
        if (std::bit_cast<std::uint32_t>(reference) != std::bit_cast<std::uint32_t>(result)) {
            ++counts.mismatches;
            report("fahrenheit", bits, hex(reference).c_str(), hex(result).c_str());
        }
    }
}

void check_count(std::uint32_t bits, Counts& counts)
{
    const auto metres = static_cast<std::int32_t>(bits);
    ++counts.counts;
    // Integer division truncates toward zero.
    const std::int64_t exact = std::int64_t{metres} * 32808 / 10000;
    const std::int64_t got[] = {feet_from_metres_in<long double>(metres),
                                feet_from_metres_in<double>(metres)};
    for (const std::int64_t feet : got)
        if (feet != exact) {
            ++counts.mismatches;
            report("feet", bits, std::to_string(exact).c_str(), std::to_string(feet).c_str());
        }
}

std::uint64_t option(int argc, char** argv, std::string_view name, std::uint64_t fallback)
{
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with(name))
            return std::strtoull(argv[i] + name.size(), nullptr, 10);
    return fallback;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::uint64_t stride = std::max<std::uint64_t>(1, option(argc, argv, "--stride=", 1));
    const std::uint64_t mpfr_stride =
        std::max<std::uint64_t>(1, option(argc, argv, "--mpfr-stride=", 1));
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const bool show_progress = isatty(STDERR_FILENO);

    const auto start = std::chrono::steady_clock::now();
    std::atomic<std::uint64_t> next_block{0}, blocks_done{0};
    std::vector<Counts> counts(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            mpfr_t x;
            mpfr_init2(x, 64);
            for (std::uint64_t b; (b = next_block++) < all_inputs / block; ++blocks_done) {
                // The first input of the block on the stride, then every stride-th one.
                std::uint64_t i = (b * block + stride - 1) / stride * stride;
                for (; i < (b + 1) * block; i += stride) {
                    const bool with_mpfr = (i / stride) % mpfr_stride == 0;
                    check_float(static_cast<std::uint32_t>(i), with_mpfr, x, counts[t]);
                    check_count(static_cast<std::uint32_t>(i), counts[t]);
                }
            }
            mpfr_clear(x);
            mpfr_free_cache();
        });
    while (show_progress && blocks_done < all_inputs / block) {
        std::fprintf(stderr, "\r%5.1f%%", 100.0 * blocks_done / (all_inputs / block));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    for (std::thread& w : workers)
        w.join();
    if (show_progress)
        std::fprintf(stderr, "\r      \r");

    Counts total;
    for (const Counts& c : counts) {
        total.floats += c.floats;
        total.by_mpfr += c.by_mpfr;
        total.counts += c.counts;
        total.mismatches += c.mismatches;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("checked %" PRIu64 " inputs (%" PRIu64 " floats, %" PRIu64 " of them against MPFR; "
                "%" PRIu64 " metre counts), %" PRIu64 " mismatches, %.1f seconds on %u threads\n",
                total.floats + total.counts, total.floats, total.by_mpfr, total.counts,
                total.mismatches, seconds, threads);
    return total.mismatches == 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
