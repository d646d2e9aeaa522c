/* Linked into every program of the sanitizer build only (cmake/VornalBuild.cmake).
 *
 * Libraries opened at run time are never unloaded: dlopen gets RTLD_NODELETE.
 * Mesa's GL driver (swrast_dri.so, with the LLVM and libdrm libraries it
 * brings) is opened by libGL when a window makes its context and closed again
 * when the context goes, before LeakSanitizer looks at the heap at exit. The
 * blocks it still held from its own globals then looked leaked, with
 * allocation stacks in unmapped memory that name no module, so they could be
 * told neither from ours nor suppressed by name. Kept loaded, its globals
 * still point at them and their stacks name the driver (scripts/lsan.supp).
 *
 * The program itself defines dlopen, so it comes before the sanitizer
 * runtime's and the C library's in every lookup; the next dlopen along is
 * the sanitizer's interceptor, which this one calls. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>

void *dlopen(const char *file, int mode)
{
    static void *(*next)(const char *, int);
    if (!next)
        next = (void *(*)(const char *, int))dlsym(RTLD_NEXT, "dlopen");
    return next(file, mode | RTLD_NODELETE);
}
