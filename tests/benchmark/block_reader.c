/* The least any reading of standard input can cost: read it to its end in blocks of 4,096 bytes,
   as the programs' reading does, and look at nothing. */
#include <unistd.h>

int main(void)
{
    char block[4096];
    while (read(0, block, sizeof block) > 0) {
    }
    return 0;
}
