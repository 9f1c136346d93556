# The two commands a player needs: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= $(HOME)/.local

.PHONY: all deps configure build play test test-sanitize bench install uninstall clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD)

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/infamy

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The tests again on a build with AddressSanitizer and UndefinedBehaviorSanitizer.
# Leak checks are off: a fatal error ends the game without releasing anything.
ASAN_BUILD ?= build-asan
test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DINFAMY_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	scripts/uninstall $(BUILD)/install_manifest.txt

clean:
	rm -rf $(BUILD)
