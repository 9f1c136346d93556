# The two commands a player needs: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= $(HOME)/.local

.PHONY: all deps test-deps configure build play test test-sanitize fuzz bench install uninstall deb clean

all: build

# What building and playing need; test-deps adds what the tests, the
# benchmarks, fuzzing and the Debian package need.
deps:
	@scripts/install-deps
test-deps:
	@scripts/install-deps --test

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD)

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/infamy

# Configured again once the tests' packages are in, so that a tree first
# built by `make play` (without GoogleTest, so without its tests) gains them.
test: test-deps
	cmake -S . -B $(BUILD) -DINFAMY_NEED_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The tests again on a build with AddressSanitizer and UndefinedBehaviorSanitizer.
# Leak checks are off: a fatal error ends the game without releasing anything.
ASAN_BUILD ?= build-asan
test-sanitize: test-deps
	cmake -S . -B $(ASAN_BUILD) -DINFAMY_SANITIZE=ON -DINFAMY_NEED_TESTS=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Fuzzing: builds the libFuzzer targets with clang in $(FUZZ_BUILD) and runs each
# for FUZZ_SECONDS on FUZZ_JOBS processes, from seeds and the game's data;
# corpora and crashes are kept in $(FUZZ_BUILD)/work.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 2
FUZZ_TARGETS ?= bmp pcx tga wav font levels acts anim highscores gamewon
fuzz: test-deps build
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ \
	  -DINFAMY_FUZZ_DATA=$(abspath $(BUILD))/data
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	for t in $(FUZZ_TARGETS); do \
	  fuzz/run.sh $(abspath $(FUZZ_BUILD)) $(abspath $(BUILD))/data $(abspath $(FUZZ_BUILD))/work \
	    $$t -max_total_time=$(FUZZ_SECONDS) -jobs=$(FUZZ_JOBS) -workers=$(FUZZ_JOBS) || exit 1; \
	done

# Frame and logic-step costs on scenes from the shipped data, headless, as
# multiples of clearing and copying the back buffer (Google Benchmark). The
# repetitions are interleaved, so a busy machine weighs on all of them alike.
bench: test-deps
	cmake -S . -B $(BUILD) -DINFAMY_NEED_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	@test -x $(BUILD)/bench/infamy_bench || { echo "no benchmarks: Google Benchmark (libbenchmark-dev) was not found"; exit 1; }
	$(BUILD)/bench/infamy_bench --benchmark_enable_random_interleaving=true

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	scripts/uninstall $(BUILD)/install_manifest.txt

# The Debian package, built with dpkg-buildpackage from a clean copy of this
# tree: $(BUILD)/deb/infamy_<version>_<arch>.deb (install it with dpkg -i).
deb: test-deps
	scripts/build-deb $(BUILD)/deb

clean:
	rm -rf $(BUILD)
