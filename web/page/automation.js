// The automation bridge: window.tindrakel.command(line) speaks the
// automation language of `tindrakel --script -`, and the tests read the
// page's state through window.tindrakel.
import { callWaiting, run } from './run.js';
import { end, firstFrameAt, started } from './lifecycle.js';
import { releaseRest, restReady } from './loader.js';
import * as persistence from './persistence.js';

let chain = Promise.resolve();

function command(line) {
  const next = chain.then(async () => {
    await started;
    await restReady;
    if (!run.running) return 'error: the game is not running';
    run.busy = true;
    let result;
    try {
      result = await run.program.command(line);
    } finally {
      run.busy = false;
    }
    callWaiting();
    if (run.program.ended()) end();
    return result;
  });
  chain = next.catch(() => {});
  return next;
}

export const automation = {
  command,
  get started() { return started; },
  get failure() { return run.failure; },
  stats: () => ({ firstFrameAt, savedCount: persistence.savedCount() }),
  motionConvention: () => (run.running ? run.program.motionConvention() : 0),
  settled: () => persistence.settled(),
  releaseRest: () => releaseRest(),
};
