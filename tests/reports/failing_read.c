/* A read of one file that fails as a disk's I/O error does, for the check of
 * documents that a failure stops midway through a source: preloaded into the
 * tool, the FAILING_READ_NTH-th read of the file whose path ends in
 * FAILING_READ_FILE fails with EIO, every other read is the C library's.
 *
 *   cc -shared -fPIC -o failing_read.so failing_read.c -ldl
 *   LD_PRELOAD=./failing_read.so FAILING_READ_FILE=/group.dtf FAILING_READ_NTH=2 datainit --check
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

ssize_t read(int fd, void *buffer, size_t size) {
  static ssize_t (*next)(int, void *, size_t);
  static int seen;
  if (next == NULL) next = (ssize_t (*)(int, void *, size_t))dlsym(RTLD_NEXT, "read");
  const char *name = getenv("FAILING_READ_FILE");
  const char *nth = getenv("FAILING_READ_NTH");
  if (name != NULL && nth != NULL) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    const size_t tail = strlen(name);
    if (length > 0 && (size_t)length >= tail) {
      path[length] = '\0';
      if (strcmp(path + length - tail, name) == 0 && ++seen == atoi(nth)) {
        errno = EIO;
        return -1;
      }
    }
  }
  return next(fd, buffer, size);
}
