// The state of the run that the page's parts share: the program, once it
// runs, and the one way to call into it.
import { bindProgram } from './program.js';

const byId = (id) => document.getElementById(id);
export const elements = {
  canvas: byId('canvas'),
  typing: byId('typing'),
  cover: byId('cover'),
  coverText: byId('cover-text'),
  progress: byId('progress'),
  progressBar: byId('progress-bar'),
  play: byId('play'),
  install: byId('install'),
  share: byId('share'),
  streaming: byId('streaming'),
  streamingBar: byId('streaming-bar'),
  turn: byId('turn'),
  safeArea: byId('safe-area'),
  turnText: byId('turn-text'),
};

export const run = {
  Module: null,
  program: null,       // the program's functions (program.js), once it is loaded
  frame: null,         // {width, height} in pixels, fixed once the game starts
  running: false,      // the game's session exists
  ended: false,
  busy: false,         // an automation command is running: nothing else may call in
  onEnd: null,         // the life cycle's end of the run
  failure: '',         // why the run could not go on, once it cannot
};
const afterCommand = [];

export function bindModule(Module) {
  run.Module = Module;
  run.program = bindProgram(Module);
}

// Calls into the program, or after the running command when one runs.
// A call may end the app (the back key on the title): the page then
// shows its own page to start again.
export function call(fn) {
  if (!run.running) return;
  if (run.busy) {
    afterCommand.push(fn);
    return;
  }
  fn(run.program);
  if (run.program.ended()) run.onEnd();
}

// The calls that waited for a command, once it is done.
export function callWaiting() {
  afterCommand.splice(0).forEach((fn) => call(fn));
}

// The program itself holds a screen's touches and keys until its pictures
// are in.
export function inputReady() {
  return run.running && !run.busy;
}
