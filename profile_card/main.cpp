// Prints the five-line card of its holder: each label in column 1, each value from column 21.

#include "card_holder.h"
#include "console.h"

#include <cstdio>

int main()
{
    std::puts("name :              " CARD_NAME " ");
    std::puts("date of birth:      " CARD_DATE_OF_BIRTH " ");
    std::puts("address:            " CARD_ADDRESS " ");
    // The values are arguments, never formats: a '%' in them is printed as it stands.
    std::printf("carreer:            %s \n", CARD_OCCUPATION);
    std::printf("mail:               %s", CARD_MAIL);
    // PROGRAM_NAME: the name the build gives the program.
    return console::finish(PROGRAM_NAME);
}
