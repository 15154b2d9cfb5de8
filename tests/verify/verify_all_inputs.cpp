// Checks the two converters' arithmetic over every input they can be given:
// - every float but the NaNs: the extended-precision Fahrenheit against MPFR at 64-bit
//   precision rounding to nearest (the independent reference, where MPFR is built in), and,
//   where the processor has the 80-bit format, the native path against the software path;
// - every 32-bit count of metres: the whole feet, in whole numbers, against the exact product
//   with 32808/10000 cut toward zero, the factor as the program is asked for it (the program
//   reduces it to 4101/1250), with nothing lost to overflow anywhere in the range.
// A platform that has neither MPFR nor the native path (64-bit ARM, s390x, ppc64le under
// emulation; the static musl and 32-bit x86 builds) is proved against another that has:
// --digests prints a digest of its results for each block of inputs, and
// --compare-digests=FILE (- for standard input) checks such a list against this platform's
// own results.
// Options: --stride=N checks every N-th input only; --mpfr-stride=N asks MPFR for every N-th
// of those (the other checks still cover each one). A prime stride samples every pattern of
// low bits alike. --part=K/N checks the K-th of N equal parts of the inputs only, so that the
// parts can run side by side and report as each ends; --threads=N runs on N threads instead of
// every processor the process may use. --path=x87 or --path=software fails
// unless the programs built here take that path for their arithmetic. Exits 1 on any mismatch.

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
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifdef WITH_MPFR
#include <mpfr.h>
#endif
#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

constexpr std::uint64_t all_inputs = std::uint64_t{1} << 32;
constexpr std::uint64_t block = std::uint64_t{1} << 20;
constexpr std::uint64_t blocks = all_inputs / block;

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

// FNV-1a over the bytes of each result, in input order; only worked out when it is wanted.
struct Digest {
    bool wanted = false;
    std::uint64_t value = 0xcbf29ce484222325;
    void add(std::uint64_t word)
    {
        if (!wanted)
            return;
        for (int i = 0; i < 8; ++i) {
            value ^= (word >> (8 * i)) & 0xff;
            value *= 0x100000001b3;
        }
    }
};

#ifdef WITH_MPFR
struct Reference {
    mpfr_t x;
    Reference() { mpfr_init2(x, 64); }
    ~Reference()
    {
        mpfr_clear(x);
        mpfr_free_cache();
    }
    float fahrenheit(float celsius)
    {
        mpfr_set_flt(x, celsius, MPFR_RNDN);
        mpfr_mul_ui(x, x, 9, MPFR_RNDN);
        mpfr_div_ui(x, x, 5, MPFR_RNDN);
        mpfr_add_ui(x, x, 32, MPFR_RNDN);
        return mpfr_get_flt(x, MPFR_RNDN);
    }
};
constexpr bool with_mpfr = true;
#else
struct Reference {
    float fahrenheit(float celsius) { return celsius; }
};
constexpr bool with_mpfr = false;
#endif

bool same(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

void check_float(std::uint32_t bits, bool ask_mpfr, Reference& reference, Counts& counts,
                 Digest& digest)
{
    const float celsius = std::bit_cast<float>(bits);
    if (std::isnan(celsius))
        return;
    ++counts.floats;
    const float result = fahrenheit_from_celsius(celsius);
    digest.add(std::bit_cast<std::uint32_t>(result));
    if constexpr (on_x87) {
        const float software = fahrenheit_in_software(celsius);
        if (!same(result, software)) {
            ++counts.mismatches;
            report("fahrenheit, software path", bits, hex(result).c_str(), hex(software).c_str());
        }
    }
    if (with_mpfr && ask_mpfr) {
        ++counts.by_mpfr;
        const float expected = reference.fahrenheit(celsius);
        if (!same(expected, result)) {
            ++counts.mismatches;
            report("fahrenheit", bits, hex(expected).c_str(), hex(result).c_str());
        }
    }
}

void check_count(std::uint32_t bits, Counts& counts, Digest& digest)
{
    const auto metres = static_cast<std::int32_t>(bits);
    ++counts.counts;
    const std::int64_t feet = feet_from_metres(metres);
    digest.add(static_cast<std::uint64_t>(feet));
    // Integer division truncates toward zero.
    const std::int64_t expected = std::int64_t{metres} * 32808 / 10000;
    if (feet != expected) {
        ++counts.mismatches;
        report("feet", bits, std::to_string(expected).c_str(), std::to_string(feet).c_str());
    }
}

std::string option(int argc, char** argv, std::string_view name)
{
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with(name))
            return argv[i] + name.size();
    return "";
}

bool flag(int argc, char** argv, std::string_view name)
{
    return std::find(argv + 1, argv + argc, name) != argv + argc;
}

std::uint64_t number_option(int argc, char** argv, std::string_view name)
{
    return std::max<std::uint64_t>(1, std::strtoull(option(argc, argv, name).c_str(), nullptr, 10));
}

// The processors this process may run on, which may be fewer than the machine has.
unsigned usable_threads()
{
#if defined(_WIN32)
    DWORD_PTR process_mask, system_mask;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask))
        return std::max(1, std::popcount(static_cast<std::uint64_t>(process_mask)));
#elif defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

bool stderr_is_terminal()
{
#ifdef _WIN32
    return false;
#else
    return isatty(STDERR_FILENO);
#endif
}

// Reads "block digest" lines, in hexadecimal, as --digests writes them.
bool read_digests(const std::string& name, std::vector<std::uint64_t>& digests)
{
    std::FILE* file = name == "-" ? stdin : std::fopen(name.c_str(), "r");
    if (!file)
        return false;
    std::uint64_t b, digest;
    std::size_t read = 0;
    while (std::fscanf(file, "%" SCNx64 " %" SCNx64, &b, &digest) == 2 && b < blocks) {
        digests[b] = digest;
        ++read;
    }
    if (file != stdin)
        std::fclose(file);
    return read == blocks;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::uint64_t stride = number_option(argc, argv, "--stride=");
    const std::uint64_t mpfr_stride = number_option(argc, argv, "--mpfr-stride=");
    const bool print_digests = flag(argc, argv, "--digests");
    const std::string compare_with = option(argc, argv, "--compare-digests=");
    const std::string expected_path = option(argc, argv, "--path=");
    const char* const path = on_x87 ? "x87" : "software";
    if (!expected_path.empty() && expected_path != path) {
        std::fprintf(stderr, "verify_all_inputs: the programs take the %s path here, not %s\n",
                     path, expected_path.c_str());
        return 1;
    }
    // The blocks of this part: [first_block, end_block).
    std::uint64_t part = 1, parts = 1;
    if (const std::string p = option(argc, argv, "--part="); !p.empty()) {
        if (std::sscanf(p.c_str(), "%" SCNu64 "/%" SCNu64, &part, &parts) != 2 || part < 1 ||
            part > parts || parts > blocks || print_digests || !compare_with.empty()) {
            std::fprintf(stderr,
                         "verify_all_inputs: --part=K/N, 1 <= K <= N <= %" PRIu64
                         ", without digests\n",
                         blocks);
            return 1;
        }
    }
    const std::uint64_t first_block = (part - 1) * blocks / parts,
                        end_block = part * blocks / parts;
    const std::string thread_count = option(argc, argv, "--threads=");
    const unsigned threads = thread_count.empty()
                                 ? usable_threads()
                                 : static_cast<unsigned>(number_option(argc, argv, "--threads="));
    const bool show_progress = stderr_is_terminal();

    std::vector<std::uint64_t> theirs(blocks);
    if (!compare_with.empty() && !read_digests(compare_with, theirs)) {
        std::fprintf(
            stderr, "verify_all_inputs: %s does not hold a digest for each of %" PRIu64 " blocks\n",
            compare_with.c_str(), blocks);
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    // 32 bits hold every block number, and need no libatomic on 32-bit platforms.
    std::atomic<std::uint32_t> next_block{0}, blocks_done{0};
    std::vector<Counts> counts(threads);
    std::vector<std::uint64_t> digests(blocks);
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            Reference reference;
            for (std::uint64_t b; (b = first_block + next_block++) < end_block; ++blocks_done) {
                Digest digest{print_digests || !compare_with.empty()};
                // The first input of the block on the stride, then every stride-th one.
                std::uint64_t i = (b * block + stride - 1) / stride * stride;
                for (; i < (b + 1) * block; i += stride) {
                    const bool ask_mpfr = (i / stride) % mpfr_stride == 0;
                    check_float(static_cast<std::uint32_t>(i), ask_mpfr, reference, counts[t],
                                digest);
                    check_count(static_cast<std::uint32_t>(i), counts[t], digest);
                }
                digests[b] = digest.value;
            }
        });
    while (show_progress && blocks_done < end_block - first_block) {
        std::fprintf(stderr, "\r%5.1f%%",
                     100.0 * static_cast<double>(blocks_done) /
                         static_cast<double>(end_block - first_block));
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
    std::uint64_t blocks_differing = 0;
    if (!compare_with.empty())
        for (std::uint64_t b = 0; b < blocks; ++b)
            if (digests[b] != theirs[b] && ++blocks_differing <= 10)
                std::fprintf(stderr,
                             "results differ in block %" PRIu64 " (inputs 0x%08" PRIx64
                             " to 0x%08" PRIx64 ")\n",
                             b, b * block, (b + 1) * block - 1);
    if (print_digests)
        for (std::uint64_t b = 0; b < blocks; ++b)
            std::printf("%" PRIx64 " %016" PRIx64 "\n", b, digests[b]);

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char compared[96] = "";
    if (!compare_with.empty())
        std::snprintf(compared, sizeof compared,
                      "; %" PRIu64 " of %" PRIu64 " blocks differ from the other platform's",
                      blocks_differing, blocks);
    char in_part[64] = "";
    if (parts > 1)
        std::snprintf(in_part, sizeof in_part, " in part %" PRIu64 " of %" PRIu64, part, parts);
    // With the digests on standard output, the summary goes to standard error.
    std::fprintf(print_digests ? stderr : stdout,
                 "checked %" PRIu64 " inputs (%" PRIu64 " floats, NaNs left out, %" PRIu64
                 " of them against MPFR; %" PRIu64 " metre counts)%s on the %s path, %" PRIu64
                 " mismatches%s, %.1f seconds on %u threads\n",
                 total.floats + total.counts, total.floats, total.by_mpfr, total.counts, in_part,
                 path, total.mismatches, compared, seconds, threads);
    const bool flushed = std::fflush(stdout) == 0;
    return total.mismatches == 0 && blocks_differing == 0 && flushed ? 0 : 1;
}
