# What the end-to-end scripts read back from the shop's tables, through dbfread: an independent
# reader of dBASE files (Debian's python3-dbfread). Deleted records are left out.
import sys

import dbfread


def records(path):
    return [dict(r) for r in dbfread.DBF(path, encoding="cp850", load=True).records]


def fail(message):
    sys.exit("FAIL: " + message)
