/* Stands in for a command that a text tells the reader to run: prints its arguments, one to a
   line, as the program received them. */
#include <stdio.h>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        printf("%s\n", argv[i]);
    return 0;
}
