#!/usr/bin/env python3
"""Writes a made-up LW10.CSV for the benchmarks: Shift-JIS (code page 932), CR LF.

    python3 bench/make_log.py 1000000 > /tmp/big.csv        # about 65 MB
    python3 bench/make_log.py 1000 --seed 7 -o LW10.CSV

The same arguments always give the same bytes, so figures taken on two
machines or two commits are comparable. Connection rows ("1") follow one
another from --start on, about 35 a day, so 1,000,000 rows (up to the 2070s)
stay within the years the bench scripts total over. About one row in a hundred runs
over a day (its day mark is set; the next row does not wait for its end, as
only the fields count) and about one in a hundred is an aggregate row ("9")
for the month of the row before it.
"""

import argparse
import datetime
import random
import sys

UNIT_SECONDS = 180  # one charge unit per three minutes begun
MARKS = ["\u3000"] + [chr(0x2460 + i) for i in range(10)]  # "　", "①" .. "⑩"
TOO_MANY_DAYS = "\u8d85"  # "超"


def day_mark(seconds):
    days = seconds // 86400
    return MARKS[days] if days < len(MARKS) else TOO_MANY_DAYS


def hms(seconds):
    """The part of a length below one day, as hh:mm:ss."""
    s = seconds % 86400
    return f"{s // 3600:02d}:{s // 60 % 60:02d}:{s % 60:02d}"


def row(fields):
    return ",".join(f'"{f}"' for f in fields) + "\r\n"


def connection_row(start, seconds):
    end = start + datetime.timedelta(seconds=seconds)
    units = -(-seconds // UNIT_SECONDS)
    return row(["1", start.strftime("%Y%m%d %H:%M:%S"), end.strftime("%Y%m%d %H:%M:%S"),
                hms(seconds), str(units), day_mark(seconds)])


def aggregate_row(month_of, rng):
    # What the history view's year and month edits showed, day 00 and no time.
    when = month_of.strftime("%Y%m") + "00 00:00:00"
    units = rng.randint(50, 1500)
    seconds = units * UNIT_SECONDS - rng.randrange(UNIT_SECONDS)
    return row(["9", when, when, hms(seconds), str(units), day_mark(seconds)])


def rows(count, seed, start, aggregates):
    rng = random.Random(seed)
    clock = start
    for _ in range(count):
        if rng.random() < aggregates:
            yield aggregate_row(clock, rng)
            continue
        clock += datetime.timedelta(seconds=rng.randint(60, 2400))
        if rng.random() < 0.01:
            seconds = rng.randint(86400, 15 * 86400)
        else:
            seconds = rng.randint(10, 2400)
        yield connection_row(clock, seconds)
        if seconds < 86400:
            clock += datetime.timedelta(seconds=seconds)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("rows", type=int, help="number of rows to write")
    parser.add_argument("--seed", type=int, default=1, help="seed of the random rows (1)")
    parser.add_argument("--start", default="19950101",
                        help="yyyymmdd of the first connection (19950101)")
    parser.add_argument("--aggregates", type=float, default=0.01,
                        help="share of aggregate rows, 0 to 1 (0.01)")
    parser.add_argument("-o", "--output", help="file to write (standard output)")
    args = parser.parse_args()
    if args.rows < 0 or not 0 <= args.aggregates <= 1:
        parser.error("rows must be >= 0 and --aggregates between 0 and 1")
    start = datetime.datetime.strptime(args.start, "%Y%m%d")

    out = open(args.output, "wb") if args.output else sys.stdout.buffer
    try:
        chunk = []
        for line in rows(args.rows, args.seed, start, args.aggregates):
            chunk.append(line)
            if len(chunk) == 10000:
                out.write("".join(chunk).encode("cp932"))
                chunk = []
        out.write("".join(chunk).encode("cp932"))
    except OverflowError:
        sys.exit("make_log.py: the rows run past the year 9999; use fewer rows or an earlier --start")
    finally:
        if args.output:
            out.close()


if __name__ == "__main__":
    main()
