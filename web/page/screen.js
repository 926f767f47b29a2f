// The canvas on the screen: the frame the game draws, where it shows, and
// full screen.
import { headless, params } from './address.js';
import { elements, run } from './run.js';
import { placeTyping } from './typing.js';

const { canvas } = elements;

// The frame: the viewport in device pixels, upright; a landscape window
// (a desktop browser) gets a phone-shaped frame of its height.
export function measureFrame() {
  const forced = /^(\d+)x(\d+)$/.exec(params.get('frame') || '');
  if (forced) return { width: Number(forced[1]), height: Number(forced[2]) };
  const ratio = window.devicePixelRatio || 1;
  let width = window.innerWidth;
  const height = window.innerHeight;
  if (width > height) width = Math.round((height * 9) / 16);
  return { width: Math.max(1, Math.round(width * ratio)), height: Math.max(1, Math.round(height * ratio)) };
}

// The canvas shows the frame as large as the viewport allows, centred.
export function layout() {
  const shown = run.frame || measureFrame();
  const scale = Math.min(window.innerWidth / shown.width, window.innerHeight / shown.height);
  const width = shown.width * scale;
  const height = shown.height * scale;
  canvas.style.width = `${width}px`;
  canvas.style.height = `${height}px`;
  canvas.style.left = `${(window.innerWidth - width) / 2}px`;
  canvas.style.top = `${(window.innerHeight - height) / 2}px`;
  placeTyping();
}

// Fullscreen and upright where the browser allows it; a refusal is fine.
export function goFullscreen() {
  const root = document.documentElement;
  const request = root.requestFullscreen || root.webkitRequestFullscreen;
  if (!request || headless) return Promise.resolve();
  return Promise.resolve(request.call(root, { navigationUI: 'hide' }))
    .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('portrait'))
    .catch(() => {})
    // The viewport settles after the switch.
    .then(() => new Promise((resolve) => setTimeout(resolve, 250)));
}

export function followResizes() {
  window.addEventListener('resize', layout);
}
