/* The least a converter can be: prompt, read, print. What the programs' start-up and run are
   measured against. */
#include <stdio.h>

int main(void)
{
    float celsius;
    printf("Nhap c:");
    if (scanf("%f", &celsius) != 1)
        return 1;
    printf("do F=%2f", celsius * 9 / 5 + 32);
    return 0;
}
