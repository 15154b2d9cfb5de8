/* The least a whole-number converter can be: prompt, read with scanf("%d"), print. What the
   metres program's reading is measured against. The build gives it the metres program's texts. */
#include <stdio.h>

int main(void)
{
    int metres;
    printf(METRES_PROMPT);
    if (scanf("%d", &metres) != 1)
        return 1;
    printf(METRES_RESULT "%d", (int)(metres * 3.2808L));
    return 0;
}
