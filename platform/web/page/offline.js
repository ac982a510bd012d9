// Registers the service worker (service_worker.js) that keeps the game on
// the device after one visit, so it starts and plays with no network. A
// page opened from disk, or in a browser without service workers, plays as
// before, online only.
//
// Every visit asks the server for the worker afresh (register alone does
// not once one is installed, and browsers check by themselves only now and
// then): a new build's worker is found on the first visit after it is
// published, fetches the new files while the old ones play, and the visit
// after that runs the new build. Offline, the check simply fails.
//
// It registers once the game has drawn its first frame (page.js says so):
// the worker's own download of every file then never competes with the
// first visit's, and mostly comes from the browser's cache.
"use strict";
if ("serviceWorker" in navigator && /^https?:$/.test(location.protocol)) {
  addEventListener("quillet-first-frame", () => {
    navigator.serviceWorker
      .register("service_worker.js")
      .then((registration) => registration.update().catch(() => {}))
      .catch((error) => console.warn(`Quillet will not play offline: ${error.message}`));
  });
}
