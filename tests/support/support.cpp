// Anchors the support libraries so that they build before any fixture exists.
