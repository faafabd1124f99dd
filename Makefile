# Front door to the CMake build, whose ways in are the presets of CMakePresets.json: `make run`
# plays, `make test` runs every test. A tree is configured from its preset the first time it is
# needed; `make test` also turns on the tests and warnings as errors in each tree it uses.
JOBS ?= $(shell nproc)
ARGS ?=
TEST_SETTINGS := -DKORVAL_TESTS=ON -DKORVAL_WERROR=ON

# One step at a time: each builds with JOBS jobs, and several share build/.
.NOTPARALLEL:
.PHONY: all build run test test-format test-plain test-sanitize test-clang test-fuzz test-web web icons serve clean install package fuzz soak dist bench

all: build

build/CMakeCache.txt:
	cmake --preset default -DKORVAL_TESTS=OFF

build: build/CMakeCache.txt
	cmake --build --preset default -j $(JOBS)

run: build/CMakeCache.txt
	cmake --build --preset default -j $(JOBS) --target korval
	build/korval $(ARGS)

# The sources' layout, GCC as configured (build/), GCC under the sanitizers, clang, the fuzz
# targets over their seeds, and the page in Chromium.
test: test-format test-plain test-sanitize test-clang test-fuzz test-web

# The C++ and C sources as .clang-format lays them out (scripts/check-format --fix lays them out).
test-format:
	scripts/check-format

test-plain:
	cmake --preset default $(TEST_SETTINGS) >/dev/null
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)

test-sanitize:
	cmake --preset sanitize $(TEST_SETTINGS) >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

test-clang:
	cmake --preset clang $(TEST_SETTINGS) >/dev/null
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang -j $(JOBS)

# Installs under PREFIX (DESTDIR, when set, is put in front of it, as for staged installs).
PREFIX ?= /usr/local
install: build
	cmake --install build --prefix $(PREFIX)

# The Debian package, build/korval_<version>_<arch>.deb.
package: build
	cd build && cpack

# The game in a web browser, built by Debian's emscripten into build/web, with the icons that the
# desktop build draws.
WEB_PORT ?= 8080
WEB_TEST_DIR := tests/web

icons: build/CMakeCache.txt
	cmake --build --preset default -j $(JOBS) --target korval-icons

build-web/CMakeCache.txt:
	emcmake cmake --preset web

web: icons build-web/CMakeCache.txt
	cmake --build --preset web -j $(JOBS)

serve: web
	node src/machines/browser/serve.mjs build/web $(WEB_PORT)

$(WEB_TEST_DIR)/node_modules/.package-lock.json: $(WEB_TEST_DIR)/package.json $(WEB_TEST_DIR)/package-lock.json
	cd $(WEB_TEST_DIR) && npm ci --no-audit --no-fund
	touch $@

test-web: icons $(WEB_TEST_DIR)/node_modules/.package-lock.json
	emcmake cmake --preset web -DKORVAL_WERROR=ON >/dev/null
	cmake --build --preset web -j $(JOBS)
	node $(WEB_TEST_DIR)/browser_test.mjs build/web --checked build/web-checked
	node $(WEB_TEST_DIR)/other_engines.mjs build/web

# Each fuzz target for FUZZ_SECONDS, built with clang's libFuzzer and the sanitizers (build-fuzz/).
FUZZ_SECONDS ?= 60

build-fuzz/CMakeCache.txt:
	cmake --preset fuzz

fuzz: build-fuzz/CMakeCache.txt
	cmake --build --preset fuzz -j $(JOBS)
	fuzz/run.sh $(FUZZ_SECONDS)

test-fuzz:
	cmake --preset fuzz -DKORVAL_WERROR=ON >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	fuzz/run.sh --seeds

# Ten thousand games on the simulated machine under random key streams (build/korval-soak --help
# lists the options). The soak is a test tool: it is built with the tests.
SOAK_GAMES ?= 10000
soak: build/CMakeCache.txt
	cmake --preset default -DKORVAL_TESTS=ON >/dev/null
	cmake --build --preset default -j $(JOBS) --target korval-soak
	build/korval-soak --games $(SOAK_GAMES)

clean:
	rm -rf build build-release build-sanitize build-clang build-web build-fuzz $(WEB_TEST_DIR)/node_modules

# The release tarball, $(DIST_DIR)/korval-<version>.tar.gz: every file git tracks in the release's
# tag, v<version> (DIST_REF=... packs another commit), each dated by that commit, compressed
# without a name or a time of its own, so that the same commit always gives the same tarball.
DIST_DIR ?= build
DIST_VERSION_OF = sed -n 's/^project(korval VERSION \([0-9.]*\).*/\1/p'
DIST_REF ?= v$(shell $(DIST_VERSION_OF) CMakeLists.txt)
dist:
	@git rev-parse -q --verify '$(DIST_REF)^{commit}' >/dev/null || \
		{ echo "make dist: there is no $(DIST_REF) to pack; tag the release, or name a commit: make dist DIST_REF=HEAD" >&2; exit 1; }
	@version=$$(git show '$(DIST_REF):CMakeLists.txt' | $(DIST_VERSION_OF)) && [ -n "$$version" ] && \
		mkdir -p '$(DIST_DIR)' && \
		git -c tar.tar.gz.command='gzip -9n' archive --format=tar.gz --prefix="korval-$$version/" \
			-o "$(DIST_DIR)/korval-$$version.tar.gz" '$(DIST_REF)' && \
		echo "$(DIST_DIR)/korval-$$version.tar.gz"

# The benchmark (bench/README.md): key latency, idle cost and counted seconds of korval on the
# desktop and in the browser, each beside a floor measured in the same run, in one table.
# BENCH_ARGS passes options: BENCH_ARGS="--short", BENCH_ARGS="--help".
BENCH_ARGS ?=
BENCH_BUILD := build/bench
BENCH_TOOLS := $(BENCH_BUILD)/x_probe $(BENCH_BUILD)/floor_window

$(BENCH_BUILD)/x_probe: bench/x_probe.c
	@mkdir -p $(@D)
	$(CC) -O2 -Wall -Wextra -o $@ $< $$(pkg-config --cflags --libs x11 xtst xdamage)

$(BENCH_BUILD)/floor_window: bench/floor_window.c
	@mkdir -p $(@D)
	$(CC) -O2 -Wall -Wextra -o $@ $< $$(pkg-config --cflags --libs sdl2)

bench/node_modules/.package-lock.json: bench/package.json bench/package-lock.json
	cd bench && npm ci --no-audit --no-fund
	touch $@

bench:
	scripts/install-deps bench
	@$(MAKE) --no-print-directory build web $(BENCH_TOOLS) bench/node_modules/.package-lock.json
	node bench/run.mjs --build build $(BENCH_ARGS)
