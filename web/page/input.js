// The player's touches, mouse and keys, as the game's finger, tilt and keys.
import { call, elements, inputReady, run } from './run.js';

const { canvas, typing } = elements;
const TOUCH = { began: 0, moved: 1, ended: 2, cancelled: 3 };
export const KEY = { back: 1, enter: 2 };
let gestured = false;
let finger = null;         // the touch that is the game's finger
const tiltKeys = { left: false, right: false, up: false, down: false };

function framePoint(clientX, clientY) {
  const box = canvas.getBoundingClientRect();
  return [((clientX - box.left) * run.frame.width) / box.width, ((clientY - box.top) * run.frame.height) / box.height];
}

function touch(phase, clientX, clientY) {
  if (!inputReady()) return;
  const [x, y] = framePoint(clientX, clientY);
  call((program) => program.touch(phase, x, y));
}

export function key(code, down) {
  if (inputReady()) call((program) => program.key(code, down ? 1 : 0));
}

// The player's first tap or key: sound may start from here on. The
// page's own "Tap to play" comes before the program runs, so the gesture
// is remembered and the program told once it runs (unlockAudio).
export function firstGesture() {
  if (gestured || !run.Module) return;
  gestured = true;
  // SDL's audio takes this context; made in a gesture, it may play.
  const Context = window.AudioContext || window.webkitAudioContext;
  if (Context) {
    const Module = run.Module;
    Module.SDL2 = Module.SDL2 || {};
    if (!Module.SDL2.audioContext) Module.SDL2.audioContext = new Context();
    Module.SDL2.audioContext.resume();
  }
  unlockAudio();
  if (window.DeviceMotionEvent && typeof DeviceMotionEvent.requestPermission === 'function') {
    DeviceMotionEvent.requestPermission().catch((error) => console.error(`No motion sensor: ${error}`));
  }
}

// Tells the running program that sound may play, once a gesture came.
export function unlockAudio() {
  if (gestured) call((program) => program.unlockAudio());
}

function dragTilt(event) {
  const box = canvas.getBoundingClientRect();
  const x = (event.clientX - box.left - box.width / 2) / (box.width / 2);
  const y = (box.top + box.height / 2 - event.clientY) / (box.height / 2);
  call((program) => program.tiltDrag(1, x, y));
}

const TILT_KEYS = {
  ArrowLeft: 'left', KeyA: 'left', ArrowRight: 'right', KeyD: 'right',
  ArrowUp: 'up', KeyW: 'up', ArrowDown: 'down', KeyS: 'down',
};
function setTiltKey(event, held) {
  const direction = TILT_KEYS[event.code];
  if (!direction) return false;
  tiltKeys[direction] = held;
  call((program) => program.tiltKeys((tiltKeys.right ? 1 : 0) - (tiltKeys.left ? 1 : 0),
    (tiltKeys.up ? 1 : 0) - (tiltKeys.down ? 1 : 0)));
  return true;
}

function listenForTouches() {
  canvas.addEventListener('touchstart', (event) => {
    event.preventDefault();
    firstGesture();
    for (const t of event.changedTouches) {
      if (finger !== null) break;
      finger = t.identifier;
      touch(TOUCH.began, t.clientX, t.clientY);
    }
  }, { passive: false });
  canvas.addEventListener('touchmove', (event) => {
    event.preventDefault();
    for (const t of event.changedTouches) if (t.identifier === finger) touch(TOUCH.moved, t.clientX, t.clientY);
  }, { passive: false });
  const touchOver = (phase) => (event) => {
    event.preventDefault();
    for (const t of event.changedTouches) {
      if (t.identifier !== finger) continue;
      finger = null;
      touch(phase, t.clientX, t.clientY);
    }
  };
  canvas.addEventListener('touchend', touchOver(TOUCH.ended), { passive: false });
  canvas.addEventListener('touchcancel', touchOver(TOUCH.cancelled), { passive: false });
}

// A desktop browser: the left button is a finger, the right one tilts.
function listenForMouse() {
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('mousedown', (event) => {
    firstGesture();
    if (event.button === 0) touch(TOUCH.began, event.clientX, event.clientY);
    if (event.button === 2) dragTilt(event);
  });
  window.addEventListener('mousemove', (event) => {
    if (event.buttons & 1) touch(TOUCH.moved, event.clientX, event.clientY);
    if (event.buttons & 2) dragTilt(event);
  });
  window.addEventListener('mouseup', (event) => {
    if (event.button === 0) touch(TOUCH.ended, event.clientX, event.clientY);
    if (event.button === 2) call((program) => program.tiltDrag(0, 0, 0));
  });
}

function isBack(event) {
  return event.key === 'Escape' || event.key === 'Backspace' || event.key === 'BrowserBack';
}

function listenForKeys() {
  window.addEventListener('keydown', (event) => {
    if (event.target === typing) return;
    firstGesture();
    if (isBack(event)) {
      event.preventDefault();
      if (!event.repeat) key(KEY.back, true);
    } else if (event.key === 'Enter') {
      if (!event.repeat) key(KEY.enter, true);
    } else if (setTiltKey(event, true)) {
      event.preventDefault();
    }
  });
  window.addEventListener('keyup', (event) => {
    if (event.target === typing) return;
    if (isBack(event)) key(KEY.back, false);
    else if (event.key === 'Enter') key(KEY.enter, false);
    else setTiltKey(event, false);
  });
}

export function listenForInput() {
  listenForTouches();
  listenForMouse();
  listenForKeys();
}
