#!/usr/bin/python3
"""Writes the client's sounds from the recipe table with sox.

    make_sounds.py TABLE OUTPUT_DIR

Every row of the table (file, length, synth arguments, effects) becomes one PCM WAV file,
2 channels, 44100 Hz, 16 bits, cut to the row's length. The synthesis is deterministic, so
every build writes the same files.
"""
import os
import shutil
import subprocess
import sys
import wave


def rows(path):
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cells = line.split("\t")
            if len(cells) != 4:
                raise ValueError("%s:%d: expected 4 columns, found %d" % (path, number, len(cells)))
            name, length, synth, effects = cells
            if not name.endswith(".wav") or "/" in name:
                raise ValueError("%s:%d: bad file name %r" % (path, number, name))
            seconds = float(length)
            if not 0 < seconds <= 60:
                raise ValueError("%s:%d: bad length %r" % (path, number, length))
            yield name, length, synth.split(), effects.split()


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    sox = shutil.which("sox")
    if not sox:
        sys.stderr.write("make_sounds: sox is missing: install sox\n")
        return 1
    table, out = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    try:
        recipes = list(rows(table))
    except ValueError as error:
        sys.stderr.write("make_sounds: %s\n" % error)
        return 1
    seen = set()
    for name, length, synth, effects in recipes:
        if name in seen:
            sys.stderr.write("make_sounds: %s is listed twice\n" % name)
            return 1
        seen.add(name)
        target = os.path.join(out, name)
        tmp = target + ".tmp.wav"
        command = [sox, "-R", "-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed-integer",
                   tmp, "synth", length] + synth + effects + ["trim", "0", length]
        result = subprocess.run(command, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            sys.stderr.write("make_sounds: %s: %s\n" % (name, result.stderr.strip()))
            return 1
        with wave.open(tmp, "rb") as written:
            frames, rate, channels = written.getnframes(), written.getframerate(), written.getnchannels()
        if rate != 44100 or channels != 2 or abs(frames - round(float(length) * 44100)) > 1:
            os.remove(tmp)
            sys.stderr.write("make_sounds: %s: sox wrote %d frames at %d Hz in %d channels, not %s s "
                             "at 44100 Hz in 2 (an effect cuts the sound short?)\n"
                             % (name, frames, rate, channels, length))
            return 1
        os.replace(tmp, target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
