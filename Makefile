# The two commands: `make run` and `make test`. Both install what is missing,
# configure and build in build/, then run the game or every test. Each
# target is a call of a preset of CMakePresets.json (`cmake --preset NAME`,
# `cmake --build --preset NAME`, `ctest --preset NAME`): default (build/),
# web (build-web/), asan, tsan, fuzz and bench (build-NAME/).
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test soak build deps configure bench bench-programs sanitize fuzz clean assets install package playthrough dev web web-dist windows windows-dist

# Playing needs the game alone: no tests, tools or benchmarks are built.
run: configure
	cmake --build --preset default -j $(JOBS) --target quillet
	./build/quillet

# The tests include the browser build's and its zip's, so make test builds
# them first, then runs the CTest trees: the desktop's (build/), the
# browser build's own (build-web/) and the Windows build's under wine
# (build-windows/, with the real program's runs after it). Only the browser
# cases run again when they fail, and fail the run only when they fail again:
# they read pictures and sound of software-rendered pages that a loaded
# machine can starve, and the log keeps every first failure. A failure in one
# tree does not stop the others from running.
test: build web web-dist windows windows-dist
	status=0; \
	scripts/with_display.sh ctest --preset default -j $(JOBS) || status=1; \
	scripts/with_display.sh ctest --preset web -j $(JOBS) || status=1; \
	scripts/with_display.sh ctest --preset web-browsers -j $(JOBS) || status=1; \
	scripts/windows_tests.sh $(JOBS) || status=1; \
	exit $$status

# The minute-long memory runs of the real program (CI runs them too).
soak: build
	scripts/with_display.sh ctest --preset soak -j $(JOBS)

# Each command installs only its own set of packages (scripts/install_deps.sh);
# the set is inherited by the prerequisites, so `make run` never pulls in
# what only the tests need.
DEPS ?= play
run: DEPS = play
test: DEPS = test
soak: DEPS = test
bench bench-programs: DEPS = bench
sanitize: DEPS = sanitize
fuzz: DEPS = fuzz
install: DEPS = play
package: DEPS = package
dev: DEPS = dev
web web-dist: DEPS = web
windows windows-dist: DEPS = windows
deps:
	scripts/install_deps.sh $(DEPS)

configure: deps
	cmake --preset default $(CMAKE_FLAGS)

build: configure
	cmake --build --preset default -j $(JOBS)

# The development program on the game as a shared library, rebuilt and
# swapped in whenever a file under game/ changes (README: Developing).
dev: configure
	cmake --build --preset default -j $(JOBS) --target game_include_check quillet_dev quillet_game_shared
	scripts/dev_loop.sh build

# The browser build: Emscripten compiles the same game into build-web/
# (index.html, quillet.js, quillet.wasm and the packaged data/).
web: deps
	cmake --preset web
	cmake --build --preset web -j $(JOBS)
	@echo "Quillet for the browser is in build-web/. To play, serve that folder, e.g."
	@echo "  python3 -m http.server -b 127.0.0.1 -d build-web 8000"
	@echo "and open http://127.0.0.1:8000/ in a browser."

# The browser build as one zip for any static host, with precompressed
# copies of its large files and HOSTING.md: build/quillet-web-<version>.zip.
web-dist: web
	cmake --build --preset web --target web_dist

# The Windows build: mingw-w64 cross-compiles quillet.exe and the tests into
# build-windows/ (SDL2, GLEW and GoogleTest built once from Debian's sources
# into build-windows/deps/); wine runs the tests. windows-dist writes the
# player's zip, build-windows/quillet-windows-<version>.zip.
windows: deps
	scripts/windows_deps.sh build-windows/deps
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)

windows-dist: windows
	cmake --build --preset windows --target windows_dist

# Rebuilds the asset generator and rewrites the game's images and sounds in data/.
assets: configure
	cmake --build --preset default -j $(JOBS) --target regenerate_assets

# After a deliberate change of a game rule: renews the recorded play-through
# and its expected hashes (see "Changing a game rule" in the README).
playthrough: configure
	cmake --build --preset default -j $(JOBS) --target quillet_replay quillet_make_playthrough
	scripts/renew_playthrough.sh build

# The game, its data, desktop entry, icons and metadata under PREFIX (staged
# under DESTDIR when set), and the Debian package, checked by lintian.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

package: build
	packaging/build_deb.sh build build

clean:
	rm -rf build build-*

# Benchmarks: Release build with the bench/ programs in build-bench, then
# the game beside its floor and peers under a display, as one table.
# bench-programs only builds them (CI does, so a rename cannot break them
# unseen).
bench-programs: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)

bench: bench-programs web windows
	scripts/with_display.sh scripts/bench.sh

# Robustness: the whole suite under ASan+UBSan, the audio and reload tests
# under TSan (build-asan, build-tsan), and the loader fuzzers (build-fuzz).
sanitize: deps
	scripts/sanitize.sh

FUZZ_SECONDS ?= 60
fuzz: deps
	scripts/fuzz.sh $(FUZZ_SECONDS)
