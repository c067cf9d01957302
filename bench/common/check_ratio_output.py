#!/usr/bin/env python3
"""Runs one benchmark program briefly in each output mode and checks that its ratios are there
and readable: JSON on stdout and in --benchmark_out parse as one document with a "ratios" array,
console and CSV output carry their ratio lines, with and without repetitions reported as
aggregates only. The figures themselves are not judged.

Usage: check_ratio_output.py BENCHMARK_PROGRAM
"""

import csv
import io
import json
import os
import re
import subprocess
import sys
import tempfile

BRIEF = ["--benchmark_min_time=0.001"]
AGGREGATES = ["--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"]


def run(program, args):
    result = subprocess.run([program] + args, capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise AssertionError(f"{args}: exit code {result.returncode}\n{result.stderr}")
    return result.stdout


def check_json_document(text, what, aggregates_only):
    try:
        document = json.loads(text)
    except json.JSONDecodeError as error:
        raise AssertionError(f"{what}: not one JSON document ({error}):\n{text}")
    benchmarks = document.get("benchmarks")
    if not benchmarks:
        raise AssertionError(f"{what}: no benchmarks")
    if aggregates_only and any(b.get("run_type") != "aggregate" for b in benchmarks):
        raise AssertionError(f"{what}: runs beside the aggregates")
    ratios = document.get("ratios")
    if not ratios:
        raise AssertionError(f"{what}: no ratios")
    for ratio in ratios:
        if set(ratio) != {"name", "value", "goal", "met", "note"}:
            raise AssertionError(f"{what}: ratio fields {sorted(ratio)}")
        if not isinstance(ratio["value"], (int, float)) or ratio["value"] <= 0:
            raise AssertionError(f"{what}: ratio {ratio['name']} not measured: {ratio}")
        if ratio["goal"] is not None and not isinstance(ratio["met"], bool):
            raise AssertionError(f"{what}: ratio {ratio['name']} has a goal but no verdict")


def check_console(text, what):
    lines = [line for line in text.splitlines() if line.startswith("ratio ")]
    if not lines or not all(re.match(r"ratio .+: \d+\.\d+ \(", line) for line in lines):
        raise AssertionError(f"{what}: no measured ratio lines:\n{text}")


def check_csv(text, what):
    head, separator, tail = text.partition("\nratio,value,goal,met,note\n")
    if not separator:
        raise AssertionError(f"{what}: no ratio table:\n{text}")
    rows = list(csv.reader(io.StringIO(tail)))
    if not rows or not all(len(row) == 5 and float(row[1]) > 0 for row in rows):
        raise AssertionError(f"{what}: ratio rows {rows}")
    if not head.startswith("name,iterations,"):
        raise AssertionError(f"{what}: Google Benchmark's table is missing:\n{text}")


def main():
    program = sys.argv[1]
    check_json_document(run(program, BRIEF + ["--benchmark_format=json"]), "json", False)
    check_json_document(run(program, BRIEF + AGGREGATES + ["--benchmark_format=json"]), "json, aggregates only", True)
    check_console(run(program, BRIEF + AGGREGATES), "console, aggregates only")
    check_csv(run(program, BRIEF + ["--benchmark_format=csv"]), "csv")
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "out.json")
        check_console(run(program, BRIEF + ["--benchmark_out=" + out]), "console beside --benchmark_out")
        with open(out, encoding="utf-8") as file:
            check_json_document(file.read(), "--benchmark_out file", False)
    print("ratios present in every output mode")


if __name__ == "__main__":
    try:
        main()
    except AssertionError as error:
        print(f"FAIL: {error}", file=sys.stderr)
        sys.exit(1)
