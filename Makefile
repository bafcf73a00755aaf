# Sortline: the two commands of the README, and a few more for developers.
#   make play   install what playing needs, build the game (Release), start it
#   make test   install what the tests need too, build everything, run every test through CTest
#   make check  the include graph of game/, make test, then the suite under ASan + UBSan (built
#               with clang, in one tree with the fuzz targets), the fuzz targets, the kill test of
#               the save, a short soak and the browser build (what CI runs)
#   make soak   an hour of autoplay after a round of warm-up: memory, frame cost, lists flat
#   make package   build the Debian package (CPack) into build/release/package
#   make web       the game for the browser, into build/web/ (emscripten; libraries from Debian sources)
#   make web-serve serve build/web/ on 127.0.0.1 and print the address
#   make web-test  play build/web/ in Debian's chromium through puppeteer-core
#   make web-bench measure the page: transfer size, first picture, frames per second
# The packages each target installs are the groups of scripts/install-deps.sh (play, test, check,
# web).
JOBS ?= $(shell nproc)
BUILD_DIR ?= build/release

.PHONY: all deps deps-play deps-check build build-play play test check soak bench format clean package web web-serve web-test web-bench

all: build

deps-play:
	@./scripts/install-deps.sh play

deps:
	@./scripts/install-deps.sh test

deps-check:
	@./scripts/install-deps.sh check

# The game alone: without the test suites and benchmarks, whose libraries playing does not need.
build-play: deps-play
	@cmake --preset release -DSORTLINE_TESTS=OFF -DSORTLINE_BENCH=OFF >/dev/null
	@cmake --build --preset release -j $(JOBS) --target sortline

build: deps
	@cmake --preset release -DSORTLINE_TESTS=ON -DSORTLINE_BENCH=ON >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: build-play
	@./scripts/play.sh $(BUILD_DIR)/sortline $(ARGS)

test: build
	@ctest --preset release -j $(JOBS)

check: deps-check
	@./scripts/check.sh

soak: build
	@$(BUILD_DIR)/tests/soak --game-minutes 72 --warm-up-minutes 12

package: build
	@cmake --build --preset release --target package
	@ls $(BUILD_DIR)/package/*.deb

bench: build
	@python3 bench/run_benchmarks.py $(BUILD_DIR)

web:
	@JOBS=$(JOBS) ./scripts/web-build.sh

web-serve: web
	@./scripts/web-serve.sh

web-test:
	@JOBS=$(JOBS) ./scripts/web-test.sh

web-bench:
	@JOBS=$(JOBS) ./scripts/web-bench.sh

format:
	@find engine game app tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	@rm -rf build
