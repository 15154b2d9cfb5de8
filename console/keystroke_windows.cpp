// The keystroke pause on Windows: the C runtime's own console read without echo.

#include "pause.h"

#define WIN32_LEAN_AND_MEAN
#include <conio.h>
#include <windows.h>

void console::wait_for_key()
{
    // Only a console shows the last text: with standard output a file, a pipe or NUL there is
    // no pause. A console handle is the one that has a console mode (_isatty is true for NUL).
    DWORD mode;
    if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
        return;
    _getch();
}
