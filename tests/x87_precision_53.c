/* Preloaded into a program, sets the x87 unit to 53-bit precision before main, as FreeBSD/i386
   starts a process and as a library loaded into it may leave it. */
__attribute__((constructor)) static void precision_53_bits(void)
{
    const unsigned short word = 0x027f;
    __asm__ volatile("fldcw %0" : : "m"(word));
}
