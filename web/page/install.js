// The install offer: where the browser offers to install the game
// (beforeinstallprompt), the page's start and end covers show a button
// that asks it; once installed, or asked, it goes.
import { text } from './address.js';
import { elements } from './run.js';

let offer = null;

function show() {
  elements.install.hidden = !offer;
}

export function listenForInstallOffer() {
  elements.install.textContent = text.install;
  window.addEventListener('beforeinstallprompt', (event) => {
    event.preventDefault();
    offer = event;
    show();
  });
  window.addEventListener('appinstalled', () => {
    offer = null;
    show();
  });
  elements.install.addEventListener('click', async () => {
    if (!offer) return;
    const asked = offer;
    offer = null;
    show();
    await asked.prompt();
  });
}
