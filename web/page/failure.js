// A run that cannot go on: the cover says so in the player's language, the
// console says why, and the tests read the reason from window.tindrakel.
import { text } from './address.js';
import { elements, run } from './run.js';

const { coverText, progress } = elements;

export function fail(error) {
  const reason = String((error && error.message) || error);
  console.error(`Tindrakel: ${reason}`);
  coverText.textContent = text.failed;
  progress.hidden = true;
  run.failure = reason;
}
