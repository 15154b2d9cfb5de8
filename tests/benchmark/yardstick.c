/* The least a converter can be: prompt, read, print. What the programs' start-up and run are
   measured against. The build gives it the Celsius program's texts. */
#include <stdio.h>

int main(void)
{
    float celsius;
    printf(CELSIUS_PROMPT);
    if (scanf("%f", &celsius) != 1)
        return 1;
    printf(CELSIUS_RESULT "%2f", celsius * 9 / 5 + 32);
    return 0;
}
