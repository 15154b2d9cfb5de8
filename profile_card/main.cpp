// Prints the five-line card of its holder: each label in column 1, each value from column 21.

#include "card_holder.h"
#include "console.h"

#include <cstdio>

int main()
{
    // No holder's value is ever a format: puts writes its text as it stands and printf takes the
    // values as arguments, so a '%' in one is printed as it is.
    std::puts("name :              " CARD_NAME " ");
    std::puts("date of birth:      " CARD_DATE_OF_BIRTH " ");
    std::puts("address:            " CARD_ADDRESS " ");
    std::printf("carreer:            %s \n", CARD_OCCUPATION);
    std::printf("mail:               %s", CARD_MAIL);
    return console::finish(PROGRAM_NAME);
}
