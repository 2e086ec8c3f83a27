/*
 * sysinfo(2) for 32-bit programs under qemu-i386 on a 64-bit kernel.
 *
 * qemu copies the host's 64-bit memory sizes into the 32-bit structure
 * without rescaling them, so on a machine with more than 4 GiB the sizes wrap
 * (24 GiB of RAM reads as 8 GiB, and used memory comes out negative). The
 * kernel's own 32-bit entry point scales mem_unit up until every size fits;
 * this does the same, with the sizes read from /proc/meminfo. Preloaded
 * (LD_PRELOAD) by tools/wine-run where it runs Wine's 32-bit side emulated.
 *
 * Built with -nostdlib -ffreestanding: it makes its own system calls, so it
 * needs no 32-bit C library to build against. The x86_64 build is empty, so
 * that one LD_PRELOAD naming $LIB serves the 64-bit processes too.
 */
#if defined(__i386__)

struct sysinfo32 {
    long uptime;
    unsigned long loads[3];
    unsigned long totalram, freeram, sharedram, bufferram, totalswap, freeswap;
    unsigned short procs, pad;
    unsigned long totalhigh, freehigh;
    unsigned int mem_unit;
    char reserved[8];
};

enum { NR_read = 3, NR_open = 5, NR_close = 6, NR_sysinfo = 116 };

static long call3(long nr, long a, long b, long c) {
    long r;
    __asm__ volatile("int $0x80" : "=a"(r) : "0"(nr), "b"(a), "c"(b), "d"(c) : "memory");
    return r;
}

extern int* __errno_location(void);

/* The figure in kB after "Name:" at the start of a line of text, or -1. */
static long long field(const char* text, const char* name) {
    const char* p = text;
    while (*p) {
        const char* n = name;
        const char* q = p;
        while (*n && *q == *n) ++n, ++q;
        if (!*n && *q == ':') {
            long long v = 0;
            ++q;
            while (*q == ' ') ++q;
            while (*q >= '0' && *q <= '9') v = v * 10 + (*q++ - '0');
            return v;
        }
        while (*p && *p != '\n') ++p;
        if (*p) ++p;
    }
    return -1;
}

__attribute__((visibility("default"))) int sysinfo(struct sysinfo32* info) {
    long r = call3(NR_sysinfo, (long)info, 0, 0);
    if (r < 0) {
        *__errno_location() = (int)-r;
        return -1;
    }
    char text[8192];
    long fd = call3(NR_open, (long)"/proc/meminfo", 0 /* O_RDONLY */, 0);
    if (fd < 0) return 0;  /* what qemu gave, for want of better */
    long used = 0, got;
    while (used < (long)sizeof text - 1 &&
           (got = call3(NR_read, fd, (long)(text + used), (long)sizeof text - 1 - used)) > 0)
        used += got;
    call3(NR_close, fd, 0, 0);
    text[used] = 0;

    static const char* const names[6] = {"MemTotal",  "MemFree",   "Shmem",
                                         "Buffers",   "SwapTotal", "SwapFree"};
    unsigned long long bytes[6];
    unsigned long long all = 0;
    for (int i = 0; i < 6; ++i) {
        long long kb = field(text, names[i]);
        if (kb < 0) return 0;
        bytes[i] = (unsigned long long)kb << 10;
        all |= bytes[i];
    }
    unsigned int unit = 1;
    while (all >> 32) {
        all >>= 1;
        unit <<= 1;
    }
    int shift = 0;
    while ((1u << shift) < unit) ++shift;
    info->totalram = (unsigned long)(bytes[0] >> shift);
    info->freeram = (unsigned long)(bytes[1] >> shift);
    info->sharedram = (unsigned long)(bytes[2] >> shift);
    info->bufferram = (unsigned long)(bytes[3] >> shift);
    info->totalswap = (unsigned long)(bytes[4] >> shift);
    info->freeswap = (unsigned long)(bytes[5] >> shift);
    info->totalhigh = info->freehigh = 0;
    info->mem_unit = unit;
    return 0;
}

#else
/* Nothing to mend for 64-bit processes; this copy only keeps ld.so quiet. */
#endif
