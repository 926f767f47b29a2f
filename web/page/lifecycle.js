// The run's life: the one tab that plays, starting the program, its frames,
// the page hidden and shown, the screen kept awake, the back gesture, and
// the end.
import { autostart, headless, isIos, language, params, text } from './address.js';
import { ASSETS_DIR, DATA_DIR } from './program.js';
import { call, elements, run } from './run.js';
import { goFullscreen, isPhone, isSideways, layout, measureFrame } from './screen.js';
import { firstScreenIn, loadFirstPicturesFor, tellArrived } from './loader.js';
import { applyMotion } from './motion.js';
import { KEY, firstGesture, unlockAudio } from './input.js';
import { fail } from './failure.js';
import { otherTabPlays, releaseGameLock } from './game_lock.js';

const { canvas, cover, coverText, progress, play, turn, typing } = elements;

const FINGER_CSS_PX = 44;
let markStarted = null;
export const started = new Promise((resolve) => { markStarted = resolve; });
export let firstFrameAt = 0;

function programArguments() {
  const args = [];
  if ((params.get('motion') || (isIos ? 'inverted' : 'standard')) === 'inverted') args.push('--motion-inverted');
  args.push('--frame', `${run.frame.width}x${run.frame.height}`, '--lang', language, '--assets', ASSETS_DIR,
    '--data-dir', DATA_DIR);
  // Headless, the desktop's options want a script: the page's commands are it.
  if (headless) args.push('--headless', '--script', '-');
  for (const name of ['version-url', 'seed', 'consent-status', 'platform']) {
    if (params.has(name)) args.push(`--${name}`, params.get(name));
  }
  return args;
}

let markUpright = null;
let upright = Promise.resolve();

async function start() {
  if (!otherTabPlays()) {
    progress.hidden = false;
    coverText.textContent = text.loading;
  }
  await firstScreenIn();
  // The frame is measured upright, so the game draws at the device's pixels.
  await upright;
  run.frame = measureFrame();
  layout();
  await loadFirstPicturesFor(run.frame);
  canvas.width = run.frame.width;
  canvas.height = run.frame.height;
  const status = run.Module.callMain(programArguments());
  if (status !== 0) {
    fail(new Error(`the game did not start (status ${status}); see the console`));
    return;
  }
  run.running = true;
  tellArrived();
  unlockAudio();
  // A finger's target: 44 CSS pixels at least, however small the picture.
  if (isPhone()) run.program.touchTarget((FINGER_CSS_PX * run.frame.width) / canvas.getBoundingClientRect().width);
  cover.hidden = true;
  trapBack();
  holdWakeLock();
  markStarted();
  window.tindrakelStarted = true;
  // Headless, frames come only from commands.
  if (!headless) requestAnimationFrame(loop);
}

export function end() {
  if (run.ended) return;
  run.ended = true;
  run.running = false;
  run.program.end();
  releaseGameLock();
  releaseWakeLock();
  if (history.state && history.state.tindrakel === 'trap') history.back();
  typing.blur();
  coverText.textContent = text.ended;
  progress.hidden = true;
  play.textContent = text.again;
  play.hidden = false;
  play.onclick = () => location.reload();
  cover.hidden = false;
}
run.onEnd = end;

// ---- frames -------------------------------------------------------------

const FRAME_MS = 1000 / 60;
let lastFrame = 0;
function loop(now) {
  if (run.ended) return;
  requestAnimationFrame(loop);
  // A faster display than the game's 60 frames a second skips a beat.
  if (lastFrame && now - lastFrame < FRAME_MS - 3) return;
  const dt = lastFrame ? Math.min(0.1, (now - lastFrame) / 1000) : 1 / 60;
  lastFrame = now;
  if (run.busy || pausedByPage) return;
  applyMotion();
  if (!run.program.frame(dt)) {
    end();
    return;
  }
  if (!firstFrameAt) firstFrameAt = performance.now();
}

// ---- the page hidden and shown ----------------------------------------------

// The phone is passed from hand to hand: it must not dim meanwhile.
let wakeLock = null;
async function holdWakeLock() {
  if (!navigator.wakeLock || document.hidden || run.ended || wakeLock) return;
  try {
    wakeLock = await navigator.wakeLock.request('screen');
    wakeLock.addEventListener('release', () => { wakeLock = null; });
  } catch (error) {
    wakeLock = null;
  }
}
function releaseWakeLock() {
  if (wakeLock) wakeLock.release().catch(() => {});
  wakeLock = null;
}

// The back gesture or button comes back to a history entry of our own;
// it is the phone's back key, and the entry is laid again.
function trapBack() {
  history.replaceState({ tindrakel: 'base' }, '');
  history.pushState({ tindrakel: 'trap' }, '');
}

// Hidden, or a phone held sideways: the host's pause (the game's pause and
// the background); shown and upright, the game carries on.
let pausedByPage = false;
export function followPause() {
  const sideways = isSideways();
  turn.hidden = !sideways;
  if (sideways && !markUpright) upright = new Promise((resolve) => { markUpright = resolve; });
  if (!sideways && markUpright) {
    markUpright();
    markUpright = null;
  }
  const pause = document.hidden || sideways;
  if (!run.running || pause === pausedByPage) return;
  pausedByPage = pause;
  call((program) => program.visibility(pause ? 1 : 0));
  if (!pause) {
    lastFrame = 0;
    holdWakeLock();
  }
}

export function listenForLifeCycle() {
  document.addEventListener('visibilitychange', followPause);
  window.addEventListener('popstate', () => {
    if (!run.running || run.ended) return;
    history.pushState({ tindrakel: 'trap' }, '');
    call((program) => {
      program.key(KEY.back, 1);
      program.key(KEY.back, 0);
    });
  });
}

// After loading: the game starts at once (autostart) or on the player's tap.
export function offerStart() {
  progress.hidden = true;
  if (autostart) return start();
  coverText.textContent = '';
  play.hidden = false;
  play.onclick = () => {
    play.hidden = true;
    firstGesture();
    goFullscreen().then(start).catch(fail);
  };
  return undefined;
}
