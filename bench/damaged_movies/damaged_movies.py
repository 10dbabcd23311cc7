#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Damaged movies: how many the movie engine opens, beside what ffmpeg reads.

Makes small movies with ffmpeg, then damaged variants of each (bytes
flipped, the file cut short, fields of the movie's atoms set to extreme
values), and opens every one with the engine's public open call (the
bench_open_movie program) under a time and memory limit. Each
variant is also given to `ffprobe -count_packets` and decoded by ffmpeg.

  damaged_movies.py OPEN_MOVIE [--work DIR] [--seed N] [--flips N] [--jobs N] [--list]

Prints how many variants ffprobe accepts, how many ffmpeg decodes without a
single error (and with at least one packet), how many of each the engine opens, and every crash, hang or
runaway allocation (there must be none). With --list each variant's line
is printed too. Exit status 1 when a variant ffmpeg decodes cleanly does
not open, or when the engine crashed, hung or ran out of memory.
"""

import argparse
import concurrent.futures
import os
import random
import resource
import struct
import subprocess
import sys

# Containers whose children are atoms; the rest are leaves with fields.
CONTAINERS = {b"moov", b"trak", b"mdia", b"minf", b"stbl", b"edts", b"dinf", b"udta", b"mvex",
              b"moof", b"traf", b"tref"}
# Leaves whose fields are worth setting to extreme values.
FIELD_ATOMS = {b"mvhd", b"tkhd", b"mdhd", b"hdlr", b"elst", b"stsd", b"stts", b"ctts", b"stss",
               b"stsc", b"stsz", b"stco", b"co64", b"dref", b"trex", b"tfhd", b"tfdt", b"trun",
               b"vmhd", b"smhd", b"mfhd"}
EXTREMES = [0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF]

TIME_LIMIT = 20  # seconds an open may take before it counts as hung
MEMORY_LIMIT = 2 << 30  # bytes of address space an open may take

# The small movies ffmpeg writes, damaged below: (name, ffmpeg arguments).
SOURCES = [
    ("h264-aac.mov", ["-f", "lavfi", "-i", "testsrc=size=96x64:rate=10:duration=2", "-f", "lavfi",
                      "-i", "sine=frequency=440:duration=2", "-c:v", "libx264", "-preset",
                      "ultrafast", "-c:a", "aac", "-b:a", "32k"]),
    ("mjpeg-pcm.mov", ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=2", "-f", "lavfi",
                       "-i", "sine=frequency=440:sample_rate=8000:duration=2", "-c:v", "mjpeg",
                       "-pix_fmt", "yuvj420p", "-c:a", "pcm_s16be"]),
    ("h264-faststart.mp4", ["-f", "lavfi", "-i", "testsrc=size=96x64:rate=10:duration=2",
                            "-c:v", "libx264", "-preset", "ultrafast", "-bf", "2",
                            "-movflags", "+faststart"]),
    ("mpeg4-fragmented.mp4", ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=2",
                              "-c:v", "mpeg4", "-g", "5", "-movflags",
                              "frag_keyframe+empty_moov"]),
    ("rawvideo-edits.mov", ["-f", "lavfi", "-i", "testsrc=size=16x12:rate=5:duration=1",
                            "-c:v", "rawvideo", "-pix_fmt", "argb", "-vf", "setpts=PTS+0.4/TB"]),
]


def make_sources(work):
    paths = []
    for name, args in SOURCES:
        path = os.path.join(work, name)
        if not os.path.exists(path):
            subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y"] + args + [path],
                           check=True)
        paths.append(path)
    return paths


def atoms(data, start, end, depth=0):
    """(offset, type, header size, size) of every atom in data[start:end]."""
    found = []
    at = start
    while at + 8 <= end and depth < 16:
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        header = 8
        if size == 1 and at + 16 <= end:
            size = struct.unpack(">Q", data[at + 8:at + 16])[0]
            header = 16
        elif size == 0:
            size = end - at
        if size < header or at + size > end:
            break
        found.append((at, kind, header, size))
        if kind in CONTAINERS:
            found += atoms(data, at + header, at + size, depth + 1)
        at += size
    return found


def variants(data, rng, flips):
    """(label, bytes) of the damaged variants of one movie."""
    out = []
    for i in range(flips):
        b = bytearray(data)
        for _ in range(rng.choice([1, 1, 2, 4])):
            b[rng.randrange(len(b))] ^= rng.randrange(1, 256)
        out.append((f"flip{i}", bytes(b)))
    for fraction in (0.05, 0.2, 0.35, 0.5, 0.65, 0.8, 0.95, 0.99):
        out.append((f"cut{int(fraction * 100)}", data[:int(len(data) * fraction)]))
    for at, kind, header, size in atoms(data, 0, len(data)):
        name = kind.decode("latin-1")
        # The atom's own size, bigger than its parent and smaller than its header.
        for value in (0, 7, 0xFFFFFFFF):
            b = bytearray(data)
            b[at:at + 4] = struct.pack(">I", value)
            out.append((f"{name}@{at}-size={value:x}", bytes(b)))
        if kind not in FIELD_ATOMS:
            continue
        # Each 32-bit field of the first 28 bytes of the payload.
        for field in range(header, min(size, header + 28) - 3, 4):
            for value in rng.sample(EXTREMES, 2):
                b = bytearray(data)
                b[at + field:at + field + 4] = struct.pack(">I", value)
                out.append((f"{name}@{at}+{field}={value:x}", bytes(b)))
    return out


def limit_child():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def engine_opens(open_movie, path):
    """('opened', 'refused', 'crashed', 'hung' or 'memory'; the reason given)."""
    try:
        r = subprocess.run([open_movie, path], stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, timeout=TIME_LIMIT, preexec_fn=limit_child)
    except subprocess.TimeoutExpired:
        return "hung", ""
    why = r.stderr.decode("utf-8", "replace").strip()
    if r.returncode == 0:
        return "opened", why
    if r.returncode == 1:
        return "refused", why
    if "bad_alloc" in why or "out of memory" in why.lower():
        return "memory", why
    return "crashed", why


def ffmpeg_verdict(path):
    """(probed, decoded cleanly): ffprobe reads the file, and ffmpeg decodes
    its packets (at least one) without an error."""
    probe = subprocess.run(["ffprobe", "-v", "error", "-count_packets", "-show_entries",
                            "stream=nb_read_packets", "-of", "csv=p=0", path],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
    if probe.returncode != 0:
        return False, False
    packets = sum(int(n) for n in probe.stdout.split() if n.strip().isdigit())
    if packets == 0:
        return True, False
    decode = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "null", "-"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120)
    return True, decode.returncode == 0 and not decode.stderr.strip()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("open_movie")
    p.add_argument("--work", default="/tmp/kazmo-damaged-movies")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--flips", type=int, default=40)
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--list", action="store_true")
    a = p.parse_args()
    os.makedirs(a.work, exist_ok=True)
    rng = random.Random(a.seed)
    counts = {"all": 0, "probed": 0, "clean": 0, "opened": 0, "probed opened": 0,
              "clean opened": 0}
    faults, missed = [], []
    damaged = os.path.join(a.work, "damaged")
    os.makedirs(damaged, exist_ok=True)
    work = []
    for source in make_sources(a.work):
        data = open(source, "rb").read()
        base = os.path.basename(source)
        for label, b in variants(data, rng, a.flips):
            path = os.path.join(damaged, base + "." + label.replace("/", "_"))
            with open(path, "wb") as f:
                f.write(b)
            work.append((base, label, path))

    def verdicts(item):
        base, label, path = item
        return item, engine_opens(a.open_movie, path), ffmpeg_verdict(path)

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        for (base, label, path), (engine, why), (probed, clean) in pool.map(verdicts, work):
            counts["all"] += 1
            counts["probed"] += probed
            counts["clean"] += clean
            counts["opened"] += engine == "opened"
            counts["probed opened"] += probed and engine == "opened"
            counts["clean opened"] += clean and engine == "opened"
            if engine in ("crashed", "hung", "memory"):
                faults.append(f"{engine}: {path}")
            elif clean and engine != "opened":
                missed.append(f"{path}: {why}")
            else:
                os.remove(path)
            if a.list:
                print(f"{base:22} {label:32} ffprobe={'ok' if probed else '--'} "
                      f"ffmpeg={'clean' if clean else '--':5} engine={engine} {why}", flush=True)
    print(f"{counts['all']} damaged movies: ffprobe reads {counts['probed']}, "
          f"ffmpeg decodes {counts['clean']} without an error")
    print(f"the engine opens {counts['opened']}: {counts['probed opened']} of those ffprobe "
          f"reads, {counts['clean opened']} of those ffmpeg decodes cleanly")
    for f in faults:
        print(f)
    for m in missed:
        print(f"decodes cleanly, not opened: {m}")
    return 1 if faults or missed else 0


if __name__ == "__main__":
    sys.exit(main())
