#include "console.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace console {

namespace {

int read_errno = 0;
char read_error_text[160];

// A read that found no number: either the input holds none, or it could not be read.
read_status nothing_read()
{
    if (!std::ferror(stdin))
        return read_status::no_number;
    read_errno = errno;
    return read_status::read_error;
}

void write_error(const char* program, int error)
{
    std::fprintf(stderr, "%s: write error%s%s\n", program, error ? ": " : "",
                 error ? std::strerror(error) : "");
}

}  // namespace

read_status read_number(float& value)
{
    std::fflush(stdout);
    return std::scanf("%f", &value) == 1 ? read_status::ok : nothing_read();
}

// scanf's "%d" is undefined for digits beyond the int range, so the same syntax is read here
// by hand: white space, an optional sign, then digits up to the first character that cannot
// continue the number, which is pushed back unread.
read_status read_number(std::int32_t& value)
{
    std::fflush(stdout);
    int c;
    do
        c = std::getchar();
    while (c != EOF && std::isspace(c));

    const bool negative = c == '-';
    if (c == '+' || c == '-')
        c = std::getchar();
    if (c == EOF || !std::isdigit(c)) {
        if (c != EOF)
            std::ungetc(c, stdin);
        return nothing_read();
    }

    // The magnitude is kept exact up to one past INT32_MAX, enough for INT32_MIN, and stops
    // growing there so that any number of digits can follow.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; c != EOF && std::isdigit(c); c = std::getchar())
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (c - '0');
    if (c != EOF)
        std::ungetc(c, stdin);
    else if (std::ferror(stdin))
        return nothing_read();

    const std::int64_t signed_value = negative ? -magnitude : magnitude;
    if (signed_value < std::numeric_limits<std::int32_t>::min() ||
        signed_value > std::numeric_limits<std::int32_t>::max())
        return read_status::out_of_range;
    value = static_cast<std::int32_t>(signed_value);
    return read_status::ok;
}

const char* read_error()
{
    // The C runtime on Windows does not always say why.
    if (read_errno == 0)
        return "read error";
    std::snprintf(read_error_text, sizeof read_error_text, "read error: %s",
                  std::strerror(read_errno));
    return read_error_text;
}

int finish(const char* program, const char* failure)
{
    int status = 0;
    if (failure) {
        std::fprintf(stderr, "%s: %s\n", program, failure);
        status = 1;
    }
    // A write to standard output can fail without a word (a full disk, a closed descriptor):
    // the error is kept on the stream and shows at the latest when it is flushed here.
    // errno is read only when the flush fails, so that a run whose writes all succeed costs no
    // more than it must.
    const bool flushed = std::fflush(stdout) == 0;
    bool written = flushed && !std::ferror(stdout);
    if (!written)
        write_error(program, flushed ? 0 : errno);
    wait_for_key();
    // Some file systems (NFS, FUSE) report a failed write only when the file is closed.
    if (std::fclose(stdout) != 0 && written) {
        write_error(program, errno);
        written = false;
    }
    return written ? status : 1;
}

}  // namespace console
