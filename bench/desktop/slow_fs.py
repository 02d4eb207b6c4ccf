#!/usr/bin/python3
"""A slow file system for the slow-disk measure: the folder BACKING seen at MOUNTPOINT through
FUSE (Debian's python3-fuse), every open and every read 20 ms late, as a network share is; lookups
(getattr) and listings answer at once. Runs in the foreground until unmounted.

  /usr/bin/python3 bench/desktop/slow_fs.py BACKING MOUNTPOINT [DELAY_MS]
"""

import errno
import os
import sys
import time

import fuse

fuse.fuse_python_api = (0, 2)


def main():
    backing, mountpoint = os.path.abspath(sys.argv[1]), sys.argv[2]
    delay = (float(sys.argv[3]) if len(sys.argv) > 3 else 20.0) / 1000

    class SlowFile:
        def __init__(self, path, flags, *mode):
            time.sleep(delay)
            self.fd = os.open(backing + path, flags & ~(os.O_CREAT | os.O_TRUNC | os.O_WRONLY | os.O_RDWR))

        def read(self, length, offset):
            time.sleep(delay)
            return os.pread(self.fd, length, offset)

        def fgetattr(self):
            return os.fstat(self.fd)

        def release(self, flags):
            os.close(self.fd)

    class SlowFs(fuse.Fuse):
        def getattr(self, path):
            try:
                return os.lstat(backing + path)
            except OSError as error:
                return -error.errno

        def readdir(self, path, offset):
            for name in [".", ".."] + os.listdir(backing + path):
                yield fuse.Direntry(name)

        def readlink(self, path):
            return os.readlink(backing + path)

        def access(self, path, mode):
            return 0 if os.access(backing + path, mode) else -errno.EACCES

        def statfs(self):
            return os.statvfs(backing)

    server = SlowFs(version="slow_fs", usage="slow_fs.py BACKING MOUNTPOINT [DELAY_MS]")
    server.file_class = SlowFile
    server.multithreaded = True
    server.parse(args=[mountpoint, "-f", "-o", "ro,allow_other"], errex=1)
    server.main()


if __name__ == "__main__":
    main()
