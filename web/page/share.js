// Sharing a result: while the result screen is up, a button beside its main
// button shares the result's picture (made by the program, the same card the
// desktop saves) through the system's share sheet where the browser can
// share files, else downloads it. The page loads this module when the first
// result shows.
import { text } from './address.js';
import { RESULT_PICTURE } from './program.js';
import { elements, run } from './run.js';

const { canvas, share } = elements;
const FINGER_CSS_PX = 44;
const GAP_CSS_PX = 8;
const FILE_NAME = 'tindrakel-result.png';
let beside = null;  // the result screen's main button, in frame pixels

// The result screen came, with its main button's box, or went (null).
export function followResult(box) {
  beside = box;
  placeShare();
}

// To the right of the main button, inside the canvas (so inside the safe
// area); hidden while the button is outside it (the screen sliding in).
function placeShare() {
  if (!beside || !run.frame) {
    share.hidden = true;
    return;
  }
  const box = canvas.getBoundingClientRect();
  const scale = box.width / run.frame.width;
  const left = box.left + (beside.x + beside.width) * scale + GAP_CSS_PX;
  const width = Math.max(FINGER_CSS_PX, box.right - GAP_CSS_PX - left);
  const height = Math.max(FINGER_CSS_PX, beside.height * scale);
  const top = box.top + (beside.y + beside.height / 2) * scale - height / 2;
  share.hidden = top < box.top || top + height > box.bottom || left + width > box.right;
  share.style.left = `${left}px`;
  share.style.width = `${width}px`;
  share.style.top = `${top}px`;
  share.style.height = `${height}px`;
}

function resultFile() {
  if (!run.running || !run.program.resultPicture()) return null;
  const bytes = run.Module.FS.readFile(RESULT_PICTURE);
  return new File([bytes], FILE_NAME, { type: 'image/png' });
}

function download(file) {
  const address = URL.createObjectURL(file);
  const link = document.createElement('a');
  link.href = address;
  link.download = FILE_NAME;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(address), 60000);
}

async function shareResult() {
  const file = resultFile();
  if (!file) return;
  const files = [file];
  if (navigator.canShare && navigator.share && navigator.canShare({ files })) {
    try {
      await navigator.share({ files, title: 'Tindrakel', text: text.shareText });
    } catch (error) {
      // The player closed the sheet (AbortError): nothing to do.
      if (error.name !== 'AbortError') console.error(`Tindrakel: the result could not be shared: ${error.message}`);
    }
    return;
  }
  download(file);
}

share.textContent = text.share;
share.setAttribute('aria-label', text.shareLabel);
share.addEventListener('click', shareResult);
// After the canvas's own layout (screen.js listened first).
window.addEventListener('resize', placeShare);
