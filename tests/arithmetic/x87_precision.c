/* Preloaded into a program, sets the x87 unit's precision before main: 53 bits, as FreeBSD/i386
   starts a process and as a library loaded into it may leave it, or 24 bits, as some graphics
   libraries on Windows set it. PRECISION_CONTROL is the word's bits 8-9: 2 for 53, 0 for 24. */
__attribute__((constructor)) static void set_precision(void)
{
    const unsigned short word = 0x007f | (PRECISION_CONTROL << 8);
    __asm__ volatile("fldcw %0" : : "m"(word));
}
