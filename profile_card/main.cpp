// Prints the five-line card of its holder: each label in column 1, each value from column 21.

#include "card_holder.h"
#include "console.h"

#include <cstdio>

int main()
{
    // Each text is printf's value, not its format, so a '%' in a holder's value is printed as it
    // stands. The mail line, which ends the card with no line end, goes out on its own: musl's
    // standard output starts line-buffered, writes a text up to its last line end at once and
    // drops the rest when that write fails, and only a text left in the buffer makes the flush
    // at the end fail with the reason.
    std::printf("%s", "name :              " CARD_NAME " \n"
                      "date of birth:      " CARD_DATE_OF_BIRTH " \n"
                      "address:            " CARD_ADDRESS " \n"
                      "carreer:            " CARD_OCCUPATION " \n");
    std::printf("%s", "mail:               " CARD_MAIL);
    return console::finish(PROGRAM_NAME);
}
