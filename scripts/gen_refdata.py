#!/usr/bin/python3
"""Writes a full-size, consistent set of reference data files for benchmarks and stress tests.

Usage: gen_refdata.py OUTDIR [--branches N]   (default 150000 branches)

Writes ProvinceCode.ini, CityCode.ini, BankType.ini, BankCode.ini, Remark.ini and Config.ini into
OUTDIR in code page 936 with CR LF line ends. The output depends only on N (fixed seed). It is
not committed: the shipped files come from make_shipped_data.py.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import refdata_tables  # noqa: E402

SEED = 20240612


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("outdir")
    parser.add_argument("--branches", type=int, default=150000)
    args = parser.parse_args()
    if args.branches < 0:
        parser.error("--branches must not be negative")
    os.makedirs(args.outdir, exist_ok=True)
    try:
        files = refdata_tables.reference_files(SEED, args.branches)
    except ValueError as e:
        parser.error(str(e))
    for name, lines in files.items():
        refdata_tables.write_gbk(os.path.join(args.outdir, name), lines)
    return 0


if __name__ == "__main__":
    sys.exit(main())
