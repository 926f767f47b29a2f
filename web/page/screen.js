// The canvas on the screen: the frame the game draws, where it shows, full
// screen, and the phone held sideways.
import { headless, params } from './address.js';
import { elements, run } from './run.js';
import { placeTyping } from './typing.js';

const { canvas } = elements;

// A phone (or tablet): a finger is its pointer. The game plays upright on
// one; a desktop browser's window may be any shape.
export function isPhone() {
  return window.matchMedia('(pointer: coarse)').matches;
}

// A phone held sideways: the game waits until it is upright again.
export function isSideways() {
  return isPhone() && window.innerWidth > window.innerHeight;
}

// The frame: the viewport in device pixels, upright. A phone held sideways
// measures as it will be upright (the game starts only then), so the
// picture set is the same either way; a landscape window (a desktop
// browser) gets a phone-shaped frame of its height.
export function measureFrame() {
  const forced = /^(\d+)x(\d+)$/.exec(params.get('frame') || '');
  if (forced) return { width: Number(forced[1]), height: Number(forced[2]) };
  const ratio = window.devicePixelRatio || 1;
  let { width, height } = safeArea();
  if (isSideways()) [width, height] = [height, width];
  if (width > height) width = Math.round((height * 9) / 16);
  return { width: Math.max(1, Math.round(width * ratio)), height: Math.max(1, Math.round(height * ratio)) };
}

// The part of the viewport clear of notches and rounded corners
// (env(safe-area-inset-*), read through the style sheet's #safe-area), in
// CSS pixels.
function safeArea() {
  const style = getComputedStyle(elements.safeArea);
  const inset = (side) => parseFloat(style[`padding${side}`]) || 0;
  const left = inset('Left');
  const top = inset('Top');
  return { left, top, width: Math.max(1, window.innerWidth - left - inset('Right')),
    height: Math.max(1, window.innerHeight - top - inset('Bottom')) };
}

// The canvas shows the frame as large as the safe area allows, centred in it.
export function layout() {
  const shown = run.frame || measureFrame();
  const area = safeArea();
  const scale = Math.min(area.width / shown.width, area.height / shown.height);
  const width = shown.width * scale;
  const height = shown.height * scale;
  canvas.style.width = `${width}px`;
  canvas.style.height = `${height}px`;
  canvas.style.left = `${area.left + (area.width - width) / 2}px`;
  canvas.style.top = `${area.top + (area.height - height) / 2}px`;
  placeTyping();
}

let fullscreenWanted = false;

function fullscreenElement() {
  return document.fullscreenElement || document.webkitFullscreenElement || null;
}

// Fullscreen and upright where the browser allows it; a refusal is fine.
// Once asked for, both are asked again on the player's next tap after a
// tab switch, the back gesture or a link took them away.
export function goFullscreen() {
  const root = document.documentElement;
  const request = root.requestFullscreen || root.webkitRequestFullscreen;
  if (!request || headless) return Promise.resolve();
  fullscreenWanted = true;
  return Promise.resolve(request.call(root, { navigationUI: 'hide' }))
    .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('portrait'))
    .catch(() => {})
    // The viewport settles after the switch.
    .then(() => new Promise((resolve) => setTimeout(resolve, 250)));
}

function fullscreenAgain() {
  if (fullscreenWanted && !fullscreenElement()) goFullscreen();
}

export function followResizes(onTurned) {
  window.addEventListener('resize', () => {
    layout();
    onTurned();
  });
  if (screen.orientation) screen.orientation.addEventListener('change', onTurned);
  // The gestures a browser lets ask for full screen (a touch's end, not its start).
  for (const type of ['pointerup', 'touchend', 'keydown']) window.addEventListener(type, fullscreenAgain, true);
}
