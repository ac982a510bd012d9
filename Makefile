# The two commands: `make run` and `make test`. Both install what is missing,
# configure and build in build/, then run the game or every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test soak build deps configure bench bench-programs sanitize fuzz clean assets install package playthrough dev web web-dist windows windows-dist

# Playing needs the game alone: no tests, tools or benchmarks are built.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target quillet
	./$(BUILD)/quillet

# The tests include the browser build's and its zip's, so make test builds
# them first. A test that fails runs once more and fails the run only when it
# fails again: the browser cases read pictures and sound of software-rendered
# pages that a loaded machine can starve, and the log keeps every first failure.
test: build web web-dist windows windows-dist
	scripts/with_display.sh ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --repeat until-pass:2 -LE soak
	scripts/windows_tests.sh $(WINDOWS_BUILD) $(JOBS)

# The minute-long memory runs of the real program (CI runs them too).
soak: build
	scripts/with_display.sh ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L soak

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
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The development program on the game as a shared library, rebuilt and
# swapped in whenever a file under game/ changes (README: Developing).
dev: configure
	cmake --build $(BUILD) -j $(JOBS) --target game_include_check quillet_dev quillet_game_shared
	scripts/dev_loop.sh $(BUILD)

# The browser build: Emscripten compiles the same game into build-web/
# (index.html, quillet.js, quillet.wasm and the packaged data/).
WEB_BUILD ?= build-web
web: deps
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DQUILLET_DIST_DIR=$(abspath $(BUILD))
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)
	@echo "Quillet for the browser is in $(WEB_BUILD)/. To play, serve that folder, e.g."
	@echo "  python3 -m http.server -b 127.0.0.1 -d $(WEB_BUILD) 8000"
	@echo "and open http://127.0.0.1:8000/ in a browser."

# The browser build as one zip for any static host, with precompressed
# copies of its large files and HOSTING.md: $(BUILD)/quillet-web-<version>.zip.
web-dist: web
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) --target web_dist

# The Windows build: mingw-w64 cross-compiles quillet.exe and the tests into
# build-windows/ (SDL2, GLEW and GoogleTest built once from Debian's sources
# into build-windows/deps/); wine runs the tests. windows-dist writes the
# player's zip, build-windows/quillet-windows-<version>.zip.
WINDOWS_BUILD ?= build-windows
windows: deps
	scripts/windows_deps.sh $(WINDOWS_BUILD)/deps
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DQUILLET_WINDOWS_DEPS=$(abspath $(WINDOWS_BUILD))/deps -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

windows-dist: windows
	cmake --build $(WINDOWS_BUILD) --target windows_dist

# Rebuilds the asset generator and rewrites the game's images and sounds in data/.
assets: configure
	cmake --build $(BUILD) -j $(JOBS) --target regenerate_assets

# After a deliberate change of a game rule: renews the recorded play-through
# and its expected hashes (see "Changing a game rule" in the README).
playthrough: configure
	cmake --build $(BUILD) -j $(JOBS) --target quillet_replay quillet_make_playthrough
	scripts/renew_playthrough.sh $(BUILD)

# The game, its data, desktop entry, icons and metadata under PREFIX (staged
# under DESTDIR when set), and the Debian package, checked by lintian.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: build
	packaging/build_deb.sh $(BUILD) $(BUILD)

clean:
	rm -rf build build-*

# Benchmarks: Release build with the bench/ programs in build-bench, then
# the game beside its floor and peers under a display, as one table.
# bench-programs only builds them (CI does, so a rename cannot break them
# unseen).
bench-programs: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUILLET_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target bench_programs

bench: bench-programs web
	scripts/with_display.sh scripts/bench.sh

# Robustness: the whole suite under ASan+UBSan, the audio and reload tests
# under TSan (build-asan, build-tsan), and the loader fuzzers (build-fuzz).
sanitize: deps
	scripts/sanitize.sh

FUZZ_SECONDS ?= 60
fuzz: deps
	scripts/fuzz.sh $(FUZZ_SECONDS)
