// One lock for all tabs of the site: the tab that holds it plays, so two
// tabs never write the results over each other. A tab whose game has
// ended lets it go at once.
import { text } from './address.js';
import { elements } from './run.js';

const { coverText, progress } = elements;

let release = () => {};
// While another tab holds the game, the cover says so, whatever else loads.
let waiting = false;

export const otherTabPlays = () => waiting;
export const releaseGameLock = () => release();

export function holdGameLock() {
  if (!navigator.locks) return Promise.resolve();
  return new Promise((resolve) => {
    const hold = () => {
      resolve();
      return new Promise((done) => { release = done; });
    };
    navigator.locks.request('tindrakel-game', { ifAvailable: true }, (lock) => {
      if (lock) return hold();
      waiting = true;
      coverText.textContent = text.otherTab;
      progress.hidden = true;
      navigator.locks.request('tindrakel-game', () => {
        waiting = false;
        coverText.textContent = text.loading;
        progress.hidden = false;
        return hold();
      });
      return undefined;
    });
  });
}
