// Registers the service worker (service_worker.js) that keeps the game on
// the device after one visit, so it starts and plays with no network. A
// page opened from disk, or in a browser without service workers, plays as
// before, online only.
"use strict";
if ("serviceWorker" in navigator && /^https?:$/.test(location.protocol)) {
  addEventListener("load", () => {
    navigator.serviceWorker.register("service_worker.js").catch((error) => {
      console.warn(`Quillet will not play offline: ${error.message}`);
    });
  });
}
