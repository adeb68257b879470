/* Loaded into the host program (LD_PRELOAD) by its command checks: records,
   in order, each fsync and fdatasync (with the path of the file synced) and
   each rename (from and to), one line each, appended to the file that
   SYNC_ORDER_LOG names, and then does the call. So a check can see that a
   new file reached the disk before it took the old one's place. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void record(const char* what, const char* first, const char* second) {
    const char* log = getenv("SYNC_ORDER_LOG");
    if (log == NULL) return;
    char line[3 * PATH_MAX];
    const int length = snprintf(line, sizeof line, "%s\t%s\t%s\n", what, first, second != NULL ? second : "");
    if (length <= 0 || (size_t)length >= sizeof line) return;
    const int file = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0) return;
    if (write(file, line, (size_t)length) != length) { /* a lost line shows as a missing sync */ }
    close(file);
}

static void record_descriptor(const char* what, int descriptor) {
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    path[length > 0 ? length : 0] = '\0';
    record(what, path, NULL);
}

static void* next_definition(const char* name) { return dlsym(RTLD_NEXT, name); }

int fsync(int descriptor) {
    record_descriptor("fsync", descriptor);
    int (*real)(int) = (int (*)(int))next_definition("fsync");
    return real(descriptor);
}

int fdatasync(int descriptor) {
    record_descriptor("fdatasync", descriptor);
    int (*real)(int) = (int (*)(int))next_definition("fdatasync");
    return real(descriptor);
}

int rename(const char* from, const char* to) {
    record("rename", from, to);
    int (*real)(const char*, const char*) = (int (*)(const char*, const char*))next_definition("rename");
    return real(from, to);
}

int renameat(int from_folder, const char* from, int to_folder, const char* to) {
    record("rename", from, to);
    int (*real)(int, const char*, int, const char*) =
        (int (*)(int, const char*, int, const char*))next_definition("renameat");
    return real(from_folder, from, to_folder, to);
}
