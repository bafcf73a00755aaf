# Sortline: the two commands of the README, and a few more for developers.
#   make play   install what playing needs, build the game (Release), start it
#   make test   install what the tests need too, build everything, run every test through CTest
#   make check  the include graph of game/, make test, then the suite under ASan + UBSan (built
#               with clang, in one tree with the fuzz targets), the fuzz targets, the kill test of
#               the save, a short soak and the browser build (what CI runs)
#   make soak   an hour of autoplay after a round of warm-up: memory, frame cost, lists flat
#   make package   build the Debian package (CPack) into build/release/package, dated by the
#                  changelog (SOURCE_DATE_EPOCH), so two builds of one commit are the same file
#   make deb-arm64 the arm64 package: the source package cross-built with Debian's multiarch in a
#                  clean chroot (build/chroot, made by packaging/build-chroot.sh: root, network once)
#   make package-check  the slow packaging checks, left out of a plain ctest run: the .deb built
#                  twice and compared, dpkg-buildpackage as a normal user with no network (binary
#                  and source), lintian on them, and the arm64 build run under qemu-user
#   make web       the game for the browser, into build/web/ (emscripten; libraries from Debian sources)
#   make web-serve serve build/web/ on 127.0.0.1 and print the address
#   make web-test  play build/web/ in Debian's chromium through puppeteer-core
#   make web-bench measure the page: transfer size, first picture, frames per second
# The packages each target installs are the groups of scripts/install-deps.sh (play, test, check,
# package, web). Nothing is installed by "make" alone (the default target builds with what is
# there), nor by any target inside a Debian package build (dpkg-buildpackage's environment): a
# package build has no root and no network, and its build dependencies are already in place.
JOBS ?= $(shell nproc)
BUILD_DIR ?= build/release

.PHONY: all deps deps-play deps-check deps-package build build-only build-play play test check soak bench format clean package package-check deb-arm64 web web-serve web-test web-bench

# dpkg-buildpackage exports these to everything it runs.
PACKAGE_BUILD := $(strip $(DEB_RULES_REQUIRES_ROOT)$(DEB_HOST_ARCH)$(DEB_BUILD_ARCH))
ifeq ($(PACKAGE_BUILD),)
INSTALL_DEPS = ./scripts/install-deps.sh
else
INSTALL_DEPS = : not installing in a package build:
endif

all: build-only

deps-play:
	@$(INSTALL_DEPS) play

deps:
	@$(INSTALL_DEPS) test

deps-check:
	@$(INSTALL_DEPS) check

deps-package:
	@$(INSTALL_DEPS) package

# The game alone: without the test suites and benchmarks, whose libraries playing does not need.
build-play: deps-play
	@cmake --preset release -DSORTLINE_TESTS=OFF -DSORTLINE_BENCH=OFF >/dev/null
	@cmake --build --preset release -j $(JOBS) --target sortline

build: deps build-only

build-only:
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

CHROOT ?= build/chroot

package-check: deps-package build
	@SORTLINE_PACKAGE_CHECKS=1 ctest --preset release -L package-slow

deb-arm64: deps-package
	@./packaging/build-chroot.sh $(CHROOT) --arm64
	@./packaging/chroot-build.sh $(CHROOT) build/deb-arm64 -a arm64 -b
	@ls build/deb-arm64/*.deb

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
