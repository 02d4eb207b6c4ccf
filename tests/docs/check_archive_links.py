#!/usr/bin/env python3
"""Every relative link of the README that each release archive ships resolves inside the unpacked
archive, and the two Linux archives carry the extension's settings schema.

   check_archive_links.py RELEASE_DIR VERSION   (the release group of tools/test)

Unpacks the Windows zip, the Linux tar.gz and the .deb (dpkg-deb -x) of VERSION from RELEASE_DIR
into a scratch folder and checks the README of each where it lies there (the zip's top folder,
share/doc/persian-fields/ of the prefix, /usr/share/doc/persian-fields/) as check_links.py checks
the source's: the file or folder of each link exists, and a #fragment names a heading. Prints a
line per archive, and each broken link; exit status 1 when a link is broken or an archive or its
README is missing.
"""
import glob
import os
import subprocess
import sys
import tarfile
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_links  # noqa: E402

SCHEMA = "share/glib-2.0/schemas/org.persian-fields.gschema.xml"


def unpack(archive, into):
    """Unpacks `archive` into the folder `into`."""
    if archive.endswith(".zip"):
        with zipfile.ZipFile(archive) as zipped:
            zipped.extractall(into)
    elif archive.endswith(".tar.gz"):
        with tarfile.open(archive) as tarred:
            if hasattr(tarfile, "data_filter"):  # Python 3.12, and the 3.11 of Debian 12
                tarred.extractall(into, filter="data")
            else:
                tarred.extractall(into)
    else:
        subprocess.run(["dpkg-deb", "-x", archive, into], check=True)


def main():
    release, version = sys.argv[1], sys.argv[2]
    debs = glob.glob(os.path.join(release, "persian-fields_%s_*.deb" % version))
    # archive, the README's folder inside it, the prefix that holds share/ (None: no schema)
    windows, linux = "persian-fields-%s-windows-x64" % version, "persian-fields-%s-linux-x86_64" % version
    archives = [
        (windows + ".zip", windows, None),
        (linux + ".tar.gz", linux + "/share/doc/persian-fields", linux),
        (os.path.basename(debs[0]) if debs else "persian-fields_%s_ARCH.deb" % version,
         "usr/share/doc/persian-fields", "usr"),
    ]
    failed = 0
    for name, readme_folder, prefix in archives:
        path = os.path.join(release, name)
        if not os.path.isfile(path):
            print("%s: no such archive" % name)
            failed = 1
            continue
        with tempfile.TemporaryDirectory() as scratch:
            unpack(path, scratch)
            root = os.path.join(scratch, readme_folder)
            if not os.path.isfile(os.path.join(root, "README.md")):
                print("%s: no README.md in %s" % (name, readme_folder))
                failed = 1
                continue
            print("%s: " % name, end="", flush=True)
            sys.argv = ["check_links.py", root, "README.md"]
            if check_links.main() != 0:
                failed = 1
            if prefix is not None and not os.path.isfile(os.path.join(scratch, prefix, SCHEMA)):
                print("%s: no %s" % (name, os.path.join(prefix, SCHEMA)))
                failed = 1
    return failed


if __name__ == "__main__":
    sys.exit(main())
