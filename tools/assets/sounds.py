"""The sound effects, synthesised with numpy and encoded with oggenc."""

import os
import subprocess
import wave

import numpy as np

from .loudness import integrated


SR = 44100


def _t(dur):
    return np.arange(int(SR * dur)) / SR


def bell(freq, dur, decay, partials=((1, 1.0), (2, 0.35), (3, 0.12)), attack=0.004, vib=0.0):
    t = _t(dur)
    env = np.minimum(1.0, t / attack) * np.exp(-t / decay)
    ph = 2 * np.pi * freq * (t + (vib * np.sin(2 * np.pi * 5.5 * t) / (2 * np.pi * 5.5) if vib else 0))
    out = np.zeros_like(t)
    for k, a in partials:
        out += a * np.sin(k * ph) * (np.exp(-t * (k - 1) * 6.0) if k > 1 else 1.0)
    return out * env


def place(total, parts):
    """Mix (start seconds, signal) pairs into one buffer of `total` seconds."""
    out = np.zeros(int(SR * total))
    for start, sig in parts:
        i = int(SR * start)
        n = min(len(sig), len(out) - i)
        out[i:i + n] += sig[:n]
    return out


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff may vary per sample (array, Hz)."""
    cutoff = np.broadcast_to(np.asarray(cutoff, np.float64), x.shape)
    a = 1.0 - np.exp(-2 * np.pi * cutoff / SR)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += a[i] * (x[i] - acc)
        y[i] = acc
    return y


def snd_click():
    t = _t(0.09)
    f = 800 + 900 * np.exp(-t / 0.012)
    ph = 2 * np.pi * np.cumsum(f) / SR
    body = (np.sin(ph) + 0.25 * np.sin(2 * ph)) * np.exp(-t / 0.022)
    rng = np.random.RandomState(41)
    tick = rng.uniform(-1, 1, len(t)) * np.exp(-t / 0.0015) * 0.3
    return body + tick


def snd_tick():
    return bell(784.0, 0.22, 0.07, ((1, 1.0), (2, 0.3), (3, 0.1)))


def snd_go():
    return place(0.6, [(0.0, bell(1046.5, 0.6, 0.2, vib=0.003)),
                       (0.0, 0.7 * bell(1318.5, 0.6, 0.2, vib=0.003)),
                       (0.0, 0.6 * bell(1568.0, 0.6, 0.22, vib=0.003))])


def snd_burst():
    t = _t(0.6)
    rng = np.random.RandomState(3)
    noise = rng.uniform(-1, 1, len(t))
    cutoff = 300 + 5200 * np.exp(-t / 0.07)
    crackle = lowpass(noise, cutoff) * np.exp(-t / 0.13) * 2.2
    f = 45 + 110 * np.exp(-t / 0.05)
    thump = np.sin(2 * np.pi * np.cumsum(f) / SR) * np.exp(-t / 0.14)
    pop = np.sin(2 * np.pi * 520 * t) * np.exp(-t / 0.012) * 0.6
    return crackle + thump + pop


def snd_mission_done():
    notes = [1046.5, 1318.5, 1568.0, 2093.0]
    return place(0.85, [(i * 0.08, bell(f, 0.6, 0.22)) for i, f in enumerate(notes)])


def snd_game_over():
    notes = [(0.0, 784.0), (0.17, 659.3), (0.34, 523.3), (0.55, 392.0)]
    parts = [(st, bell(f, 0.9 if i == 3 else 0.5, 0.38 if i == 3 else 0.2,
                       ((1, 1.0), (4, 0.18), (2, 0.2)), vib=0.004 if i == 3 else 0))
             for i, (st, f) in enumerate(notes)]
    return place(1.45, parts)


def brass(freq, dur, decay):
    t = _t(dur)
    env = np.minimum(1.0, t / 0.03) * np.exp(-t / decay)
    ph = 2 * np.pi * freq * (t + 0.004 * np.sin(2 * np.pi * 5 * t) / (2 * np.pi * 5))
    out = sum(np.sin(k * ph) / k for k in range(1, 7))
    return out * env


def snd_all_clear():
    run = [(0.0, 523.3), (0.1, 659.3), (0.2, 784.0)]
    parts = [(st, 0.6 * brass(f, 0.3, 0.12)) for st, f in run]
    for f in (1046.5, 1318.5, 1568.0):
        parts.append((0.32, 0.45 * brass(f, 1.25, 0.5)))
    parts.append((0.32, 0.6 * bell(2093.0, 1.0, 0.3)))
    return place(1.65, parts)


SOUNDS = {
    "button41": snd_click,        # every button
    "button17": snd_tick,         # count-down steps
    "button02": snd_go,           # "go"
    "m-burst03": snd_burst,       # the ball bursts / time runs out
    "one10": snd_mission_done,    # a mission completed
    "one26": snd_game_over,       # result, not every mission completed
    "one30": snd_all_clear,       # result, every mission completed
}


# Every sound is brought to one loudness, so a click, a tick and the burst
# sit together at one volume; the rewards stand that many LU above it, so
# a mission done and a game won sound like one.
TARGET_LUFS = -18.0
REWARD_LIFT = {"one10": 4.0, "one26": 3.0, "one30": 5.0}


def target_of(name):
    """The loudness the sound is brought to, in LUFS."""
    return TARGET_LUFS + REWARD_LIFT.get(name, 0.0)
PEAK = 0.89  # -1 dBFS: headroom for the encoder's overshoot


def shaped(name):
    """The sound with short fades, so it starts and ends without a click."""
    sig = SOUNDS[name]()
    n = len(sig)
    fade_in, fade_out = int(SR * 0.002), int(SR * 0.02)
    sig[:fade_in] *= np.linspace(0, 1, fade_in)
    sig[n - fade_out:] *= np.linspace(1, 0, fade_out)
    return sig


def limited(sig, gain):
    """The signal times gain, its peaks rounded off softly below PEAK."""
    return PEAK * np.tanh(gain * sig / PEAK)


def balanced(sig, target):
    """The signal at `target` LUFS.  The gain is refined on the measured
    loudness: the soft limit lets a short, spiky sound (a click, the burst)
    reach the loudness of a held note without clipping."""
    gain = 1.0
    for _ in range(16):
        out = limited(sig, gain)
        miss = target - integrated(out, SR)
        if abs(miss) < 0.05:
            break
        gain *= 10 ** (miss / 20)
    return out


def write_sound(name, outdir, tmp):
    """Writes sounds/NAME.ogg and returns (name, loudness in LUFS and sample
    peak in dBFS of the encoded file, as it decodes)."""
    sig = balanced(shaped(name), target_of(name))
    pcm = np.round(sig * 32767).astype("<i2").tobytes()
    wav = os.path.join(tmp, name + ".wav")
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm)
    ogg = os.path.join(outdir, "sounds", name + ".ogg")
    subprocess.run(["oggenc", "--quiet", "-q", "5", "--serial", "4711", "-o", ogg, wav], check=True)
    decoded = os.path.join(tmp, name + ".decoded.wav")
    subprocess.run(["oggdec", "--quiet", "-o", decoded, ogg], check=True)
    with wave.open(decoded, "rb") as w:
        played = np.frombuffer(w.readframes(w.getnframes()), "<i2") / 32768.0
    return name, integrated(played, SR), 20 * np.log10(max(1e-9, float(np.max(np.abs(played)))))


def sound_job(job):
    name, outdir, tmp = job
    return write_sound(name, outdir, tmp)


def loudness_table(measured):
    """Lines of the loudness table, one per sound, with the spread of the set."""
    lines = ["sound       loudness   peak"]
    for name, lufs, peak in measured:
        lines.append("%-10s %6.1f LUFS %5.1f dBFS" % (name, lufs, peak))
    values = [m[1] for m in measured]
    plain = [m[1] for m in measured if m[0] not in REWARD_LIFT]
    lines.append("spread %.1f LU around %.1f LUFS; rewards %s" % (
        max(plain) - min(plain), TARGET_LUFS,
        ", ".join("%s +%.1f LU" % (name, lift) for name, lift in sorted(REWARD_LIFT.items()))))
    return lines
