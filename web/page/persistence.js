// The settings file's lasting copy, in IndexedDB. The game keeps its
// settings and results in an SQLite file in the page's memory; after every
// flush the whole file (a few kilobytes, complete on its own with a rollback
// journal) is written here in one transaction, so the stored copy is always
// one the game flushed. A flush while a write is under way is written right
// after it: the newest file is never lost, only intermediate ones skipped.

const DATABASE = 'tindrakel';
const FILES = 'files';
let opening = null;

function open() {
  if (!opening) {
    opening = new Promise((resolve, reject) => {
      const request = indexedDB.open(DATABASE, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(FILES);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }
  return opening;
}

// Strict durability: the write is on disk before it counts as done, so a
// browser killed a moment later keeps it.
function transaction(db, mode) {
  try {
    return db.transaction(FILES, mode, { durability: 'strict' });
  } catch (e) {
    return db.transaction(FILES, mode);
  }
}

export async function load(name) {
  const db = await open();
  return new Promise((resolve, reject) => {
    const request = transaction(db, 'readonly').objectStore(FILES).get(name);
    request.onsuccess = () => resolve(request.result ? new Uint8Array(request.result) : null);
    request.onerror = () => reject(request.error);
  });
}

async function write(name, bytes) {
  const db = await open();
  return new Promise((resolve, reject) => {
    const tx = transaction(db, 'readwrite');
    tx.objectStore(FILES).put(bytes, name);
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error);
  });
}

// name -> {writing: Promise or null, next: bytes waiting or null}
const queues = new Map();
let saved = 0;

// Writes bytes as the newest copy of name; resolves once it (or a newer
// copy) is stored.
export function save(name, bytes) {
  let queue = queues.get(name);
  if (!queue) {
    queue = { writing: null, next: null, waiting: [] };
    queues.set(name, queue);
  }
  return new Promise((resolve) => {
    queue.next = bytes;
    queue.waiting.push(resolve);
    if (!queue.writing) drain(name, queue);
  });
}

function drain(name, queue) {
  const bytes = queue.next;
  const waiting = queue.waiting;
  queue.next = null;
  queue.waiting = [];
  queue.writing = write(name, bytes)
    .then(() => { saved += 1; })
    .catch((error) => console.error(`Cannot keep ${name} in IndexedDB: ${error}`))
    .then(() => {
      queue.writing = null;
      waiting.forEach((resolve) => resolve());
      if (queue.next) {
        drain(name, queue);
      } else {
        queue.waiting.splice(0).forEach((resolve) => resolve());  // settled() callers
      }
    });
}

// Resolves once every save asked for so far is stored.
export function settled() {
  const pending = [];
  queues.forEach((queue) => {
    if (queue.writing || queue.next) pending.push(new Promise((resolve) => queue.waiting.push(resolve)));
  });
  return Promise.all(pending);
}

export function savedCount() {
  return saved;
}
