// Typing: the page's hidden text box sits over the game's focused text
// field, so a phone shows its keyboard (and input method) there; what is
// typed goes to the field.
import { elements, run } from './run.js';
import { key, KEY, firstGesture } from './input.js';

const { canvas, typing } = elements;
let fieldRect = null;      // the focused text field's box in frame pixels
let mirror = '';           // the focused text field's text, as the page last saw it
let composing = false;

// The program's callback: the focused field, or none (active 0).
export function followTextField(active, x, y, width, height, fieldText) {
  if (!active) {
    fieldRect = null;
    mirror = '';
    typing.value = '';
    if (document.activeElement === typing) typing.blur();
    placeTyping();
    return;
  }
  fieldRect = { x, y, width, height };
  mirror = fieldText;
  typing.value = fieldText;
  placeTyping();
  typing.focus({ preventScroll: true });
}

export function placeTyping() {
  if (!fieldRect || !run.frame) {
    typing.style.left = '-1000px';
    return;
  }
  const box = canvas.getBoundingClientRect();
  const scale = box.width / run.frame.width;
  typing.style.left = `${box.left + fieldRect.x * scale}px`;
  typing.style.top = `${box.top + fieldRect.y * scale}px`;
  typing.style.width = `${Math.max(1, fieldRect.width * scale)}px`;
  typing.style.height = `${Math.max(1, fieldRect.height * scale)}px`;
}

// The box's new text against the field's: what differs after the common
// start is taken back and typed again, so edits anywhere, corrections
// and pasted text all reach the game.
function sendTyping() {
  if (!run.running || run.busy) return;
  const before = Array.from(mirror);
  const after = Array.from(typing.value);
  let same = 0;
  while (same < before.length && same < after.length && before[same] === after[same]) same += 1;
  const erase = before.length - same;
  const insert = after.slice(same).join('');
  if (erase === 0 && insert === '') return;
  mirror = run.program.type(erase, insert);
  // The field refused some of it; an input method's text being composed
  // is left alone (the game shows it as typed, and takes the final text).
  if (!composing && typing.value !== mirror) typing.value = mirror;
}

export function listenForTyping() {
  typing.addEventListener('compositionstart', () => { composing = true; });
  typing.addEventListener('compositionend', () => { composing = false; sendTyping(); });
  // While an input method composes, its text goes to the field as it grows.
  typing.addEventListener('input', sendTyping);
  typing.addEventListener('keydown', (event) => {
    firstGesture();
    if (event.isComposing) return;
    if (event.key === 'Enter') {
      event.preventDefault();
      if (!event.repeat) key(KEY.enter, true);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      if (!event.repeat) key(KEY.back, true);
    }
  });
  typing.addEventListener('keyup', (event) => {
    if (event.key === 'Enter') key(KEY.enter, false);
    else if (event.key === 'Escape') key(KEY.back, false);
  });
}
