// Serves one disk image as the file "disk" of a FUSE mount and records, in order,
// every write that reaches it and every flush (fsync) asked of it, so that a test can
// rebuild the image as it stood at any moment of a file system's work on it.
//
//   minzaro_block_recorder IMAGE LOG MOUNTPOINT
//
// Runs in the foreground and single-threaded (one request at a time, so the log's
// order is the order the disk saw) until the mount point is unmounted. The log holds
// records of a header (struct Record) followed, for a write, by its bytes.
#define _GNU_SOURCE
#define FUSE_USE_VERSION 31

#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

struct Record {
    uint32_t kind;  // 'W' a write, 'F' a flush
    uint32_t length;
    uint64_t offset;
};

static int image = -1;
static int logFile = -1;
static off_t imageSize = 0;

static int logAll(const void* data, size_t size) {
    const char* bytes = data;
    while (size > 0) {
        const ssize_t n = write(logFile, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -errno;
        }
        bytes += n;
        size -= (size_t)n;
    }
    return 0;
}

static int record(uint32_t kind, const void* data, size_t length, off_t offset) {
    const struct Record header = {kind, (uint32_t)length, (uint64_t)offset};
    const int error = logAll(&header, sizeof header);
    return error != 0 ? error : logAll(data, length);
}

static int getattrOf(const char* path, struct stat* st, struct fuse_file_info* fi) {
    (void)fi;
    memset(st, 0, sizeof *st);
    if (strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (strcmp(path, "/disk") != 0) return -ENOENT;
    st->st_mode = S_IFREG | 0600;
    st->st_nlink = 1;
    st->st_size = imageSize;
    return 0;
}

static int readdirOf(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                     struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
    (void)offset;
    (void)fi;
    (void)flags;
    if (strcmp(path, "/") != 0) return -ENOENT;
    fill(buffer, ".", NULL, 0, 0);
    fill(buffer, "..", NULL, 0, 0);
    fill(buffer, "disk", NULL, 0, 0);
    return 0;
}

static int openOf(const char* path, struct fuse_file_info* fi) {
    if (strcmp(path, "/disk") != 0) return -ENOENT;
    // Past the kernel's page cache: each write of the loop device reaches the log.
    fi->direct_io = 1;
    return 0;
}

static int readOf(const char* path, char* buffer, size_t size, off_t offset,
                  struct fuse_file_info* fi) {
    (void)path;
    (void)fi;
    const ssize_t n = pread(image, buffer, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int writeOf(const char* path, const char* buffer, size_t size, off_t offset,
                   struct fuse_file_info* fi) {
    (void)path;
    (void)fi;
    if (offset + (off_t)size > imageSize) return -ENOSPC;
    const int error = record('W', buffer, size, offset);
    if (error != 0) return error;
    const ssize_t n = pwrite(image, buffer, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int fsyncOf(const char* path, int dataOnly, struct fuse_file_info* fi) {
    (void)path;
    (void)dataOnly;
    (void)fi;
    return record('F', NULL, 0, 0);
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s IMAGE LOG MOUNTPOINT\n", argv[0]);
        return 2;
    }
    image = open(argv[1], O_RDWR | O_CLOEXEC);
    logFile = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    struct stat st;
    if (image < 0 || logFile < 0 || fstat(image, &st) != 0) {
        perror(argv[0]);
        return 1;
    }
    imageSize = st.st_size;
    static const struct fuse_operations operations = {
        .getattr = getattrOf,
        .open = openOf,
        .read = readOf,
        .write = writeOf,
        .fsync = fsyncOf,
        .readdir = readdirOf,
    };
    char foreground[] = "-f";
    char singleThreaded[] = "-s";
    char* fuseArgs[] = {argv[0], argv[3], foreground, singleThreaded, NULL};
    return fuse_main(4, fuseArgs, &operations, NULL);
}
