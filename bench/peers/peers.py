#!/usr/bin/env python3
"""zud-extract against unzip, bsdtar and 7zz, side by side on the same archives.

Builds its corpora once (in WORK), then runs every tool alternately, each run into a fresh directory,
checks that every output matches the archive's contents, and prints each tool's median and the ratio of
the best peer's median to ours (above 1: we are faster). Then the in-process inflate benchmark, ours
against zlib and libdeflate.

  peers.py BUILD_DIR [--work DIR] [--rounds N] [--small-files N] [--large-mb N] [--only NAME,...]

The machine may be busy: medians of several interleaved rounds, and short workloads repeated inside a
round so that each sample is long enough to time.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import time
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "zip"))
import make_archive  # noqa: E402

FIXTURES = os.path.join(HERE, "..", "..", "..", "shared", "fixtures", "zip")
MIXED_ROOTS = ["/usr/share/doc", "/usr/include", "/usr/share/perl"]


def peer_commands(archive, out):
    return {
        "unzip": ["unzip", "-qq", "-o", archive, "-d", out],
        "bsdtar": ["bsdtar", "-xf", archive, "-C", out],
        "7zz": ["7zz", "x", "-y", "-bso0", "-bsp0", "-o" + out, archive],
    }


# --- Corpora ---


def small_archive(path, count):
    make_archive.many(path, count)


def mixed_archive(path, limit):
    files = []
    for root in MIXED_ROOTS:
        for folder, _, names in os.walk(root):
            for name in sorted(names):
                full = os.path.join(folder, name)
                if os.path.isfile(full) and not os.path.islink(full) and os.access(full, os.R_OK):
                    files.append(full)
    files = files[:limit]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for full in files:
            z.write(full, full.lstrip("/"))


def empty_archive(path):
    with zipfile.ZipFile(path, "w"):
        pass


def build_corpora(work, args):
    os.makedirs(work, exist_ok=True)
    corpora = {}

    def make(name, builder, *extra):
        path = os.path.join(work, name)
        if not os.path.exists(path):
            print("building", path, flush=True)
            builder(path + ".part", *extra)
            os.rename(path + ".part", path)
        return path

    corpora["small"] = make("small-%d.zip" % args.small_files, small_archive, args.small_files)
    corpora["mixed"] = make("mixed-%d.zip" % args.mixed_files, mixed_archive, args.mixed_files)
    corpora["large"] = make("large-%d.zip" % args.large_mb, make_archive.large, args.large_mb)
    corpora["empty"] = make("empty.zip", empty_archive)
    for fixture in ("PKZ110EI.ZIP", "PKZ80A1.ZIP"):
        path = os.path.join(FIXTURES, fixture)
        if os.path.exists(path):
            corpora[fixture] = os.path.abspath(path)
        else:
            print("skipping %s: %s not found" % (fixture, path))
    return corpora


# --- Checking ---


def expected_contents(archive):
    """name -> CRC-32 of every file entry, as the archive records it."""
    with zipfile.ZipFile(archive) as z:
        return {i.filename: i.CRC for i in z.infolist() if not i.is_dir()}


def file_crc(path):
    crc = 0
    with open(path, "rb") as f:
        while chunk := f.read(1 << 20):
            crc = zlib.crc32(chunk, crc)
    return crc


def output_matches(out, expected):
    found = {}
    for folder, _, names in os.walk(out):
        for name in names:
            full = os.path.join(folder, name)
            found[os.path.relpath(full, out).replace(os.sep, "/")] = full
    # A name not found as stored is looked up without case: the legacy archives store upper-case names
    # that tools may fold.
    by_lower = {k.lower(): v for k, v in found.items()}
    if len(found) != len(expected):
        return False
    for name, crc in expected.items():
        path = found.get(name) or by_lower.get(name.lower())
        if path is None or file_crc(path) != crc:
            return False
    return True


# --- Timing ---


def fresh(base, tool, i):
    path = os.path.join(base, "%s-%d" % (tool, i))
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def time_runs(commands, repeat):
    """Runs each command (one per fresh directory) and returns the seconds per run and whether all ran."""
    ok = True
    start = time.perf_counter()
    for command in commands:
        ok = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0 and ok
    return (time.perf_counter() - start) / repeat, ok


def compare(label, archive, base, zud, rounds, repeat, check=True, must_succeed=True):
    expected = expected_contents(archive) if check else None
    tools = ["zud"] + list(peer_commands("", ""))
    samples = {t: [] for t in tools}
    failed = set()
    for r in range(rounds):
        order = tools[r % len(tools):] + tools[:r % len(tools)]
        for tool in order:
            outs = [fresh(base, tool, i) for i in range(repeat)]
            if tool == "zud":
                commands = [[zud, "zip", archive, out] for out in outs]
            else:
                commands = [peer_commands(archive, out)[tool] for out in outs]
            seconds, ran = time_runs(commands, repeat)
            good = ran or not must_succeed
            if good and check:
                good = output_matches(outs[0], expected)
            if not good:
                failed.add(tool)
            samples[tool].append(seconds)
            for out in outs:
                shutil.rmtree(out, ignore_errors=True)
    report(label, samples, failed, rounds, repeat)
    return samples, failed


def report(label, samples, failed, rounds, repeat):
    medians = {t: statistics.median(s) for t, s in samples.items()}
    peers = {t: m for t, m in medians.items() if t != "zud" and t not in failed}
    parts = []
    for t, m in medians.items():
        parts.append("%s %s" % (t, "fails" if t in failed else fmt(m)))
    line = "%-28s %s" % (label, "  ".join(parts))
    if "zud" in failed:
        line += "  | zud FAILS"
    elif peers:
        best = min(peers, key=peers.get)
        line += "  | best peer %s, ratio %.2fx" % (best, peers[best] / medians["zud"])
    print(line + "  (%d rounds x %d)" % (rounds, repeat), flush=True)


def fmt(seconds):
    return "%.3f s" % seconds if seconds >= 0.1 else "%.2f ms" % (seconds * 1000)


def peak_memory(label, archive, base, zud):
    parts = []
    tools = {"zud": lambda out: [zud, "zip", archive, out],
             "zud --memory": lambda out: [zud, "zip", archive, out, "--memory"]}
    tools.update({t: (lambda out, t=t: peer_commands(archive, out)[t]) for t in peer_commands("", "")})
    for tool, command in tools.items():
        out = fresh(base, "mem", 0)
        result = subprocess.run(["/usr/bin/time", "-f", "%M"] + command(out), stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        parts.append("%s %s KB" % (tool, result.stderr.strip().splitlines()[-1]))
        shutil.rmtree(out, ignore_errors=True)
    print("%-28s %s" % (label, "  ".join(parts)), flush=True)


def memory_mode(label, archive, tmpfs, zud, rounds):
    samples = {"zud to tmpfs": [], "zud --memory": []}
    for r in range(rounds):
        for tool in (list(samples) if r % 2 == 0 else list(reversed(samples))):
            out = fresh(tmpfs, "memmode", 0)
            command = [zud, "zip", archive, out] + (["--memory"] if tool.endswith("memory") else [])
            seconds, ok = time_runs([command], 1)
            if not ok:
                print("%s failed" % tool)
            samples[tool].append(seconds)
            shutil.rmtree(out, ignore_errors=True)
    t, m = (statistics.median(samples[k]) for k in samples)
    print("%-28s to tmpfs %s  --memory %s  | memory/tmpfs time %.2f (%d rounds)" % (label, fmt(t), fmt(m), m / t,
                                                                                  rounds), flush=True)


def inflate_benchmark(build, rounds):
    binary = os.path.join(build, "bin", "bench_inflate")
    if not os.path.exists(binary):
        print("bench_inflate not built")
        return
    result = subprocess.run([binary, "--benchmark_repetitions=%d" % rounds, "--benchmark_report_aggregates_only",
                             "--benchmark_enable_random_interleaving=true", "--benchmark_format=csv"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    medians = {}
    for line in result.stdout.splitlines():
        fields = line.split(",")
        if len(fields) > 5 and fields[0].strip('"').endswith("_median"):
            name = fields[0].strip('"')[:-len("_median")]
            kind, level, kib = name.split("/")
            medians.setdefault((int(kib), int(level)), {})[kind] = float(fields[5]) / 1e6  # bytes_per_second
    for (kib, level), by in sorted(medians.items(), key=lambda item: (-item[0][0], item[0][1])):
        line = "inflate level %d, %d KiB entries: " % (level, kib)
        line += "  ".join("%s %.0f MB/s" % kv for kv in sorted(by.items()))
        if "ours" in by:
            line += "  | ours/libdeflate %.2fx  ours/zlib %.2fx" % (by["ours"] / by.get("libdeflate", float("nan")),
                                                                  by["ours"] / by.get("zlib", float("nan")))
        print(line + "  (%d repetitions)" % rounds, flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--work", default="/tmp/zud-peers")
    parser.add_argument("--disk", default=None, help="disk directory for outputs (default WORK/out)")
    parser.add_argument("--tmpfs", default="/dev/shm/zud-peers")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--small-files", type=int, default=16000)
    parser.add_argument("--mixed-files", type=int, default=20000)
    parser.add_argument("--large-mb", type=int, default=1000)
    parser.add_argument("--only", default="", help="comma-separated: small,mixed,large,legacy,memory,startup,inflate")
    args = parser.parse_args()

    zud = os.path.join(os.path.abspath(args.build), "bin", "zud-extract")
    corpora = build_corpora(args.work, args)
    disk = args.disk or os.path.join(args.work, "out")
    only = set(filter(None, args.only.split(",")))
    wanted = lambda name: not only or name in only  # noqa: E731

    random.seed(0)
    for name in ("small", "mixed"):
        if wanted(name):
            for target_name, target in (("tmpfs", args.tmpfs), ("disk", disk)):
                compare("%s to %s" % (name, target_name), corpora[name], target, zud, args.rounds, 1)
    if wanted("large"):
        compare("large to tmpfs", corpora["large"], args.tmpfs, zud, args.rounds, 1)
        peak_memory("large peak memory", corpora["large"], args.tmpfs, zud)
    if wanted("memory"):
        memory_mode("large memory mode", corpora["large"], args.tmpfs, zud, args.rounds)
    if wanted("legacy"):
        for fixture in ("PKZ110EI.ZIP", "PKZ80A1.ZIP"):
            if fixture in corpora:
                compare(fixture + " to tmpfs", corpora[fixture], args.tmpfs, zud, args.rounds, 10)
    if wanted("startup"):
        # unzip calls an empty archive a warning (status 1); only the time counts here.
        compare("empty zip (start-up)", corpora["empty"], args.tmpfs, zud, args.rounds, 100, check=False,
                must_succeed=False)
    if wanted("inflate"):
        inflate_benchmark(args.build, args.rounds)


if __name__ == "__main__":
    main()
