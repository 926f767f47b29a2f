// The page's side of the web host: loads the program and the pictures of
// the screen's resolution, keeps the settings file, and feeds the game its
// frames and the player's touches, keys, typing, motion, the page's
// visibility and the back gesture. Each part has its module:
//   address.js    address settings, language, the page's texts
//   run.js        the state of the run, the one way to call the program
//   program.js    the program's interface (written from web/page_interface.h)
//   loader.js     the program, font, sounds and pictures
//   screen.js     the frame, the canvas's place, full screen, sideways
//   input.js      touches, mouse, keys;  typing.js  the text field
//   motion.js     the motion sensor
//   lifecycle.js  start, frames, hidden and shown, back, end
//   game_lock.js  the one tab that plays;  failure.js  a run that cannot go on
//   persistence.js the settings file in IndexedDB
//   offline.js    the service worker;  install.js  the install offer
//   share.js      sharing a result's picture (loaded when a result shows)
//   automation.js window.tindrakel, the tests' and QA's bridge
import { language, text } from './address.js';
import { elements } from './run.js';
import { load } from './loader.js';
import { layout, followResizes } from './screen.js';
import { listenForInput } from './input.js';
import { listenForTyping } from './typing.js';
import { listenForMotion } from './motion.js';
import { followPause, listenForLifeCycle, offerStart } from './lifecycle.js';
import { fail } from './failure.js';
import { registerServiceWorker } from './offline.js';
import { automation } from './automation.js';
import { listenForInstallOffer } from './install.js';

document.documentElement.lang = language;
elements.coverText.textContent = text.loading;
elements.play.textContent = text.play;
elements.turnText.textContent = text.upright;
window.tindrakel = automation;

listenForInput();
listenForTyping();
listenForMotion();
listenForLifeCycle();
listenForInstallOffer();
followResizes(followPause);
followPause();
registerServiceWorker();
load().then(offerStart).catch(fail);
layout();
