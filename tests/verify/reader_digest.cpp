// The reading of a number over the corpus of reader_corpus.h, on the platform this runs on, as
// one digest: each text's reading as a float (no number, or its bits) and as a whole number,
// and how many bytes each took.
// --write writes the corpus to standard output; without it, a corpus so written is read from
// standard input and its digest printed. The corpus is written on one machine and read on
// every other, so that only the reading can differ.

#include "number_reader.h"
#include "reader_corpus.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// Each text as its length in decimal, a line end, then its bytes.
void write_corpus()
{
    const Corpus corpus;
    for (const std::string& text : corpus.texts) {
        std::printf("%zu\n", text.size());
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
}

std::vector<std::string> read_corpus()
{
    std::vector<std::string> texts;
    for (std::size_t size; std::scanf("%zu", &size) == 1;) {
        std::getchar();  // the line end
        std::string text(size, '\0');
        if (std::fread(text.data(), 1, size, stdin) != size)
            break;
        texts.push_back(std::move(text));
    }
    return texts;
}

// FNV-1a, 64 bits.
struct Digest {
    std::uint64_t value = 0xcbf29ce484222325;
    void add(std::uint64_t word)
    {
        for (int i = 0; i < 8; ++i) {
            value ^= (word >> (8 * i)) & 0xff;
            value *= 0x100000001b3;
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // The corpus is bytes, not text: no line ends turned into others on the way.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc > 1 && std::strcmp(argv[1], "--write") == 0) {
        write_corpus();
        return 0;
    }
    const std::vector<std::string> texts = read_corpus();
    Digest digest;
    for (const std::string& text : texts) {
        console::Input input(text);
        float value = 0;
        const console::Reading read = console::read_float(input, value);
        digest.add(static_cast<std::uint64_t>(read.status));
        digest.add(read.status == console::ReadStatus::ok ? std::bit_cast<std::uint32_t>(value)
                                                          : 0);
        digest.add(input.taken());
        console::Input again(text);
        std::int32_t whole = 0;
        const console::Reading whole_read = console::read_whole_number(again, whole);
        digest.add(static_cast<std::uint64_t>(whole_read.status));
        digest.add(whole_read.status == console::ReadStatus::ok ? static_cast<std::uint32_t>(whole)
                                                                : 0);
        digest.add(again.taken());
    }
    std::printf("%zu texts, digest %016llx\n", texts.size(),
                static_cast<unsigned long long>(digest.value));
    return texts.empty() ? 1 : 0;
}
