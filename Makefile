# Front door to the CMake build: `make run` plays, `make test` runs every test.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: all build run test test-plain test-sanitize clean fuzz soak

all: build

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/korval $(ARGS)

test: test-plain test-sanitize

test-plain: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

$(SANITIZE_DIR)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DKORVAL_SANITIZE=ON

test-sanitize: $(SANITIZE_DIR)/CMakeCache.txt
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)

# Each fuzz target for FUZZ_SECONDS, with clang's libFuzzer and the sanitizers (outside the CMake build).
FUZZ_SECONDS ?= 60
fuzz:
	fuzz/run.sh $(FUZZ_SECONDS)

# Ten thousand games on the simulated machine under random key streams (korval-soak --help).
SOAK_GAMES ?= 10000
soak: build
	$(BUILD_DIR)/korval-soak --games $(SOAK_GAMES)
