// The phone's motion sensor: the newest sample goes to the game before
// each frame (headless, at once: frames come only from commands).
import { headless } from './address.js';
import { run } from './run.js';

let motion = null;

// The sensor reports along the phone's own axes; the game wants the
// screen's. The screen's angle turns them: at 90° (the phone turned
// counter-clockwise) the screen's right edge is the phone's bottom edge.
export function toScreenAxes(x, y, angle) {
  const radians = (angle * Math.PI) / 180;
  const cos = Math.round(Math.cos(radians) * 1e9) / 1e9;
  const sin = Math.round(Math.sin(radians) * 1e9) / 1e9;
  return [x * cos - y * sin, x * sin + y * cos];
}

function screenAngle() {
  if (screen.orientation && typeof screen.orientation.angle === 'number') return screen.orientation.angle;
  return typeof window.orientation === 'number' ? window.orientation : 0;
}

export function applyMotion() {
  if (!motion || !run.running) return;
  run.program.motion(motion[0], motion[1], motion[2]);
  motion = null;
}

export function listenForMotion() {
  window.addEventListener('devicemotion', (event) => {
    const reading = event.accelerationIncludingGravity;
    if (!reading || reading.x === null || reading.y === null || reading.z === null) return;
    const [x, y] = toScreenAxes(reading.x, reading.y, screenAngle());
    motion = [x, y, reading.z];
    if (headless && run.running && !run.busy) applyMotion();
  });
}
