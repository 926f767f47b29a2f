// The phone's motion sensor: the newest sample goes to the game before
// each frame (headless, at once: frames come only from commands).
import { headless } from './address.js';
import { run } from './run.js';

let motion = null;

export function applyMotion() {
  if (!motion || !run.running) return;
  run.program.motion(motion[0], motion[1], motion[2]);
  motion = null;
}

export function listenForMotion() {
  window.addEventListener('devicemotion', (event) => {
    const reading = event.accelerationIncludingGravity;
    if (!reading || reading.x === null || reading.y === null || reading.z === null) return;
    motion = [reading.x, reading.y, reading.z];
    if (headless && run.running && !run.busy) applyMotion();
  });
}
