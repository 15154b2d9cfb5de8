// The keystroke pause on Windows: the C runtime's own console read without echo.

#include "console.h"

#include <conio.h>

void console::wait_for_key()
{
    _getch();
}
