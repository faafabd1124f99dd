# Front door to the CMake build: `make run` plays, `make test` runs every test.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: all build run test test-plain test-sanitize test-web web web-files web-icons serve clean install package fuzz soak bench

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/korval $(ARGS)

test: test-plain test-sanitize test-web

test-plain: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

$(SANITIZE_DIR)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DKORVAL_SANITIZE=ON

test-sanitize: $(SANITIZE_DIR)/CMakeCache.txt
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

# Installs under PREFIX (DESTDIR, when set, is put in front of it, as for staged installs).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The Debian package, $(BUILD_DIR)/korval_<version>_<arch>.deb.
package: build
	cd $(BUILD_DIR) && cpack

# The game in a web browser: the same program compiled to WebAssembly by Debian's emscripten.
WEB_DIR := build/web
WEB_OBJECT_DIR := build/web-objects
WEB_PORT ?= 8080
EMXX ?= em++
# Debian's emscripten runs its JavaScript helpers with the node on PATH, which finds their modules
# only when told where Debian keeps them.
WEB_NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
WEB_SOURCES := $(filter-out %_main.cpp,$(wildcard $(foreach folder,platform services mapdata display game app,src/$(folder)/*.cpp))) \
	$(wildcard src/machines/browser/*.cpp)
WEB_OBJECTS := $(patsubst src/%.cpp,$(WEB_OBJECT_DIR)/%.o,$(WEB_SOURCES))
WEB_LIBRARY := src/machines/browser/korval_web.js
WEB_CXXFLAGS := -std=c++20 -Isrc -include src/machines/browser/std_compat.h -Oz -fexceptions -Wall -Wextra -Wpedantic -Wshadow -Werror -MMD -MP
# ASYNCIFY lets the program's own polling loop hand control to the page inside korval_web_sleep.
WEB_LDFLAGS := -Oz -fexceptions -sASYNCIFY -sASYNCIFY_IMPORTS='["korval_web_sleep"]' -sASYNCIFY_STACK_SIZE=65536 -sENVIRONMENT=web \
	-sFILESYSTEM=0 -sEXPORTED_FUNCTIONS='["_main","_korval_web_key_down","_korval_web_key_up","_korval_web_keys_lost","_korval_web_clicked"]' \
	--js-library $(WEB_LIBRARY)
WEB_TEST_DIR := tests/web

web:
	@$(MAKE) --no-print-directory -s -j $(JOBS) web-files

# The page's own files (web/, but for the server) and the icons that the native build draws.
WEB_PAGE_FILES := $(patsubst web/%,$(WEB_DIR)/%,$(filter-out web/serve.mjs,$(wildcard web/*)))

web-files: $(WEB_PAGE_FILES) $(WEB_DIR)/korval.js web-icons

$(WEB_OBJECT_DIR)/%.o: src/%.cpp Makefile
	@mkdir -p $(@D)
	NODE_PATH=$(WEB_NODE_PATH) $(EMXX) $(WEB_CXXFLAGS) -c $< -o $@

$(WEB_DIR)/korval.js: $(WEB_OBJECTS) $(WEB_LIBRARY) Makefile
	@mkdir -p $(@D)
	NODE_PATH=$(WEB_NODE_PATH) $(EMXX) $(WEB_LDFLAGS) $(WEB_OBJECTS) -o $@

$(WEB_PAGE_FILES): $(WEB_DIR)/%: web/%
	@mkdir -p $(@D)
	cp $< $@

web-icons: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) --target korval-icons -j $(JOBS)
	@mkdir -p $(WEB_DIR)/icons
	cp $(BUILD_DIR)/icons/korval-*.png $(WEB_DIR)/icons/

-include $(WEB_OBJECTS:.o=.d)

serve: web
	node web/serve.mjs $(WEB_DIR) $(WEB_PORT)

$(WEB_TEST_DIR)/node_modules/.package-lock.json: $(WEB_TEST_DIR)/package.json $(WEB_TEST_DIR)/package-lock.json
	cd $(WEB_TEST_DIR) && npm ci --no-audit --no-fund
	touch $@

test-web: web $(WEB_TEST_DIR)/node_modules/.package-lock.json
	node $(WEB_TEST_DIR)/browser_test.mjs $(WEB_DIR)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) build-fuzz $(WEB_TEST_DIR)/node_modules

# Each fuzz target for FUZZ_SECONDS, with clang's libFuzzer and the sanitizers (outside the CMake build).
FUZZ_SECONDS ?= 60
fuzz:
	fuzz/run.sh $(FUZZ_SECONDS)

# Ten thousand games on the simulated machine under random key streams (korval-soak --help).
SOAK_GAMES ?= 10000
soak: build
	$(BUILD_DIR)/korval-soak --games $(SOAK_GAMES)

# The release tarball, $(DIST_DIR)/korval-<version>.tar.gz: every file git tracks in the release's
# tag, v<version> (DIST_REF=... packs another commit), each dated by that commit, compressed
# without a name or a time of its own, so that the same commit always gives the same tarball.
DIST_DIR ?= $(BUILD_DIR)
DIST_VERSION_OF = sed -n 's/^project(korval VERSION \([0-9.]*\).*/\1/p'
DIST_REF ?= v$(shell $(DIST_VERSION_OF) CMakeLists.txt)
.PHONY: dist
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
BENCH_BUILD := $(BUILD_DIR)/bench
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
	node bench/run.mjs --build $(BUILD_DIR) $(BENCH_ARGS)
