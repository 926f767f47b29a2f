#!/usr/bin/python3
"""The damage matrix: every asset file the game reads, each damaged in turn
(missing, empty, cut in half, one byte flipped in the middle of its data,
another file's bytes in its place), in a scripted tour of every screen of
the real program, headless. Each case must end

  - without a crash or a sanitizer report,
  - with the file told exactly once: one "tindrakel: the asset file FILE"
    line, one message box ("message: " headless) naming it, and one
    command failing with it, and no other file told,
  - on a working screen (a scene with its layer) that the back key leaves
    (to another screen, out of the app, or to the disclaimer's question
    whether to end it).

    tools/damage_matrix.py [--build DIR] [--sample] [--jobs N] [--keep DIR]

DIR is a build folder (default build-asan: the sanitizers' build); its
desktop/tindrakel and assets/ are used. --sample runs a fixed sample of
the matrix (the test command's), else the whole matrix. It prints one line
per failing case and the figures (cases, stranded, silent, crashed), and
exits 1 when a case failed.
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

# The folders the game reads on the desktop (icons/ is the web page's).
FOLDERS = ("res", "res2x", "sounds", "fonts")
KINDS = ("missing", "empty", "half", "flipped", "other")
# A case of each kind, over each kind of file and both picture sets.
SAMPLE = (
    ("res/play_sprites.png", "empty"),
    ("res/tools_sprites.png", "half"),
    ("res/title_sprites.plist", "flipped"),
    ("res/playarea_short.png", "flipped"),
    ("res2x/alert_sprites.png", "missing"),
    ("res2x/mission_sprites.plist", "other"),
    ("sounds/m-burst03.ogg", "flipped"),
    ("fonts/rounded-x-mplus-1m-medium.ttf", "missing"),
    ("fonts/rounded-x-mplus-1m-medium.ttf", "flipped"),
    ("res/launch.png", "other"),
)

# Every screen: the disclaimer with its loading overlay and the consent
# dialog, the title, how-to, settings, ranking, the set-up, a briefing, the
# play screen with its abort dialog and a burst, the result and the ranking,
# back to the title. Commands that a damaged screen makes impossible fail
# and the tour goes on; "back" is the back key unless the title is shown
# (there it would end the app before the tour has seen every screen);
# "agree-consent" taps the consent dialog's agree button, wherever it is.
TOUR = """wait 3.1
host consent
wait 0.3
agree-consent
wait 0.3
tap containerLayer/mensekiMenu/#0
wait 0.6
tap titleMenu/#0
wait 1.6
back
wait 0.6
tap titleMenu/#1
wait 0.6
back
wait 0.6
tap titleMenu/#2
wait 0.6
back
wait 0.6
tap containerLayer/playMenu/#0
wait 0.6
tap #4/howmanyMenu/#0
wait 0.2
tap okMenu/#0
wait 0.3
tap okMenu/#0
wait 0.6
tap okMenu/#0
wait 0.6
back
wait 0.3
back
wait 6
tilt 2 0
wait 3
tilt 0 0
tap mainMenu/#0
wait 4.6
tap endMenu/#0
wait 0.6
back
wait 0.6
""".splitlines()
SANITIZERS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "Segmentation fault")


def catalogue(assets):
    with open(os.path.join(assets, "catalogue.txt"), encoding="utf-8") as f:
        entries = [line.split(None, 2) for line in f if line.strip()]
    return [path.strip() for _crc, _size, path in entries if path.split("/")[0] in FOLDERS]


def damaged(kind, data, other):
    if kind == "empty":
        return b""
    if kind == "half":
        return data[: len(data) // 2]
    if kind == "flipped":
        middle = len(data) // 2
        return data[:middle] + bytes([data[middle] ^ 0xFF]) + data[middle + 1:]
    return other


def other_file(files, assets, name):
    """The next file of the same kind with other bytes (a picture for a
    picture, a sheet for a sheet), so the game reads it as one."""
    ext = os.path.splitext(name)[1]
    candidates = [f for f in files if os.path.splitext(f)[1] == ext and f != name] or [f for f in files if f != name]
    with open(os.path.join(assets, name), "rb") as f:
        own = f.read()
    start = files.index(name)
    for step in range(1, len(files) + 1):
        pick = files[(start + step) % len(files)]
        if pick in candidates:
            with open(os.path.join(assets, pick), "rb") as f:
                data = f.read()
            if data != own:
                return data
    return b"not " + own


def frame_for(name):
    short = "_short" in name
    if name.startswith("res2x/"):
        return "1536x2048" if short else "1080x1920"
    return "768x1024" if short else "720x1280"


def install_copy(assets, root, name, bytes_or_none):
    """A copy of the assets made of links, with the one file replaced."""
    for folder, dirs, names in os.walk(assets):
        rel = os.path.relpath(folder, assets)
        os.makedirs(os.path.join(root, rel), exist_ok=True)
        for n in names:
            src = os.path.join(folder, n)
            dst = os.path.join(root, rel, n)
            if os.path.normpath(os.path.join(rel, n)) == os.path.normpath(name):
                if bytes_or_none is not None:
                    with open(dst, "wb") as f:
                        f.write(bytes_or_none)
            else:
                os.symlink(src, dst)


def run_case(binary, assets, files, name, kind, keep):
    with open(os.path.join(assets, name), "rb") as f:
        data = f.read()
    work = tempfile.mkdtemp(prefix="tk-damage-")
    try:
        install_copy(assets, os.path.join(work, "assets"), name,
                     None if kind == "missing" else damaged(kind, data, other_file(files, assets, name)))
        args = [binary, "--headless", "--assets", "assets", "--data-dir", "data", "--frame", frame_for(name),
                "--version-url", "http://127.0.0.1:9/android.xml", "--script", "-"]
        if os.path.basename(name) == "launch.png":
            args += ["--platform", "android"]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
        with open(os.path.join(work, "stderr.txt"), "w+", encoding="utf-8", errors="replace") as errors:
            process = subprocess.Popen(args, cwd=work, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       stderr=errors, text=True, env=env)
            process.args_cwd = work
            answers = tour(process)
            try:
                process.stdin.close()
            except BrokenPipeError:
                pass  # the app had ended
            try:
                status = process.wait(timeout=600)
            except subprocess.TimeoutExpired:
                process.kill()
                return name, kind, ["it did not end within 600 s"]
            process.stdout.close()
            errors.seek(0)
            stderr = errors.read()
        done = subprocess.CompletedProcess(args, status, "\n".join(answers), stderr)
        problems = []
        if done.returncode != 0 or any(s in done.stderr for s in SANITIZERS):
            problems.append("crashed (status %d)" % done.returncode)
        told = [line for line in done.stderr.splitlines() if line.startswith("tindrakel: the asset file ")]
        mine = [line for line in told if line.startswith("tindrakel: the asset file %s " % name)]
        boxes = [line for line in done.stderr.splitlines() if line.startswith("message: ") and name in line]
        failed = [line for line in done.stdout.splitlines() if line.startswith("error: the asset file %s " % name)]
        if not mine:
            problems.append("silent")
        elif len(mine) != 1 or len(boxes) != 1 or len(failed) != 1 or len(told) != 1:
            problems.append("told %d times on stderr, %d message boxes, %d failed commands, %d files told"
                            % (len(mine), len(boxes), len(failed), len(told)))
        stranded = stranded_by(work)
        if stranded:
            problems.append("stranded: " + stranded)
        if problems and keep:
            target = os.path.join(keep, "%s-%s" % (name.replace("/", "_"), kind))
            shutil.rmtree(target, ignore_errors=True)
            shutil.copytree(work, target, symlinks=True)
            with open(os.path.join(target, "stdout.txt"), "w") as f:
                f.write(done.stdout)
        return name, kind, problems
    finally:
        shutil.rmtree(work, ignore_errors=True)


def tour(process):
    """Plays the tour, then dumps the last screen, presses the back key and
    dumps again; the answers to the commands sent, in order."""
    answers = []

    def ask(command):
        if process.poll() is not None:
            return None
        try:
            process.stdin.write(command + "\n")
            process.stdin.flush()
        except BrokenPipeError:
            return None
        answer = process.stdout.readline().rstrip("\n")
        answers.append(answer)
        return answer

    for command in TOUR + ["dump final.json", "back-always", "wait 0.6", "dump after.json"]:
        if command == "back" and ask("expect-scene titleScene") == "ok":
            continue
        if command == "agree-consent":
            menu = ask("dump consent.json") == "ok" and path_of(os.path.join(process.args_cwd, "consent.json"),
                                                                "consentMenu")
            command = "tap %s/#1" % menu if menu else "wait 0"
        if ask("key back" if command.startswith("back") else command) is None:
            break
    return answers


def path_of(dump, name):
    """The automation path of the first node called name in a dump, or None."""
    try:
        with open(dump, encoding="utf-8") as f:
            tree = json.load(f)["tree"]
    except (OSError, ValueError, KeyError):
        return None

    def walk(node, steps):
        for i, child in enumerate(node.get("children", [])):
            here = steps + [child.get("name") or "#%d" % i]
            if child.get("name") == name:
                return here
            found = walk(child, here)
            if found:
                return found
        return None

    layers = tree.get("children", [])
    found = walk(layers[1], []) if len(layers) > 1 else None
    return "/".join(found) if found else None


def names_in(node):
    names = {node.get("name")}
    for child in node.get("children", []):
        names |= names_in(child)
    return names


def stranded_by(work):
    """Why the tour's last screen does not work, or None."""
    try:
        with open(os.path.join(work, "final.json"), encoding="utf-8") as f:
            final = json.load(f)
    except (OSError, ValueError):
        return "no screen to dump at the end"
    tree = final.get("tree") or {}
    if len(tree.get("children", [])) < 2:
        return "a scene without its layer (a black screen)"
    after = os.path.join(work, "after.json")
    if not os.path.exists(after):
        return None  # the back key ended the app
    with open(after, encoding="utf-8") as f:
        later = json.load(f)
    if later.get("scene") != final.get("scene"):
        return None
    # On the disclaimer the back key asks whether to end the app.
    if "alert" in names_in(later.get("tree", {})) - names_in(tree):
        return None
    return "the back key left %s where it was" % final.get("scene")


# The screens the tour must reach with a whole install (its "back" probes
# name them), so that it cannot quietly stop visiting some.
TOURED = {"howtoScene", "settingScene", "rankingScene", "mainScene"}


def check_tour(binary, assets):
    """The tour on the whole install: nothing told, every screen reached."""
    work = tempfile.mkdtemp(prefix="tk-damage-")
    try:
        install_copy(assets, os.path.join(work, "assets"), "", None)
        process = subprocess.Popen([binary, "--headless", "--assets", "assets", "--data-dir", "data",
                                    "--version-url", "http://127.0.0.1:9/android.xml", "--script", "-"],
                                   cwd=work, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, text=True,
                                   env=dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy"))
        process.args_cwd = work
        answers = tour(process)
        process.wait(timeout=600)
        seen = {a.split('"')[1] for a in answers if a.startswith('error: the shown scene is "')}
        if any(a.startswith("error: the asset file") for a in answers) or not TOURED <= seen:
            sys.exit("damage_matrix: the tour no longer visits every screen (it saw %s)" % ", ".join(sorted(seen)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(repo, "build-asan"))
    ap.add_argument("--sample", action="store_true", help="only the fixed sample of the test command")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--keep", help="keep each failing case's folder here")
    args = ap.parse_args()
    binary = os.path.abspath(os.path.join(args.build, "desktop", "tindrakel"))
    assets = os.path.abspath(os.path.join(args.build, "assets"))
    files = catalogue(assets)
    cases = list(SAMPLE) if args.sample else [(f, k) for f in files for k in KINDS]
    for name, _kind in cases:
        if name not in files:
            sys.exit("damage_matrix: %s is not in the catalogue" % name)
    check_tour(binary, assets)
    failures = {"stranded": 0, "silent": 0, "crashed": 0, "other": 0}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        runs = [pool.submit(run_case, binary, assets, files, name, kind, args.keep) for name, kind in cases]
        for run in concurrent.futures.as_completed(runs):
            name, kind, problems = run.result()
            for problem in problems:
                key = problem.split(" ")[0].rstrip(":")
                failures[key if key in failures else "other"] += 1
                print("damage_matrix: %s %s: %s" % (name, kind, problem), flush=True)
    print("damage_matrix: %d cases (%d files x %d kinds%s): stranded %d, silent %d, crashed %d, other %d"
          % (len(cases), len({n for n, _k in cases}), len(KINDS), ", the sample" if args.sample else "",
             failures["stranded"], failures["silent"], failures["crashed"], failures["other"]))
    return 1 if any(failures.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
