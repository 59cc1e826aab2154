# Thin wrapper around CMake: `make run` builds and starts the calculator, `make test` builds and
# runs every test. Each first makes sure that the Debian packages it needs are installed
# (.ci/packages.sh). One build folder serves both: configured by `make run` it leaves the tests
# out, so the calculator builds without GoogleTest; `make test` turns them on.
BUILD_DIR ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# A build with nothing to do prints nothing: no directory changes of the make that CMake runs,
# no "Built target" lines, no configure chatter (warnings and errors still show).
MAKEFLAGS += --no-print-directory
# CMAKE_OPTIONS are passed to a configure, which `make test` then always runs (CI passes
# -DRPNCALC_WERROR=ON).
CONFIGURE = cmake -S . -B $(BUILD_DIR) --log-level=WARNING -DCMAKE_BUILD_TYPE=Release \
	-DCMAKE_TARGET_MESSAGES=OFF $(CMAKE_OPTIONS)
BUILD = cmake --build $(BUILD_DIR) -j $(JOBS)
# The build system exists once a configure has succeeded.
CONFIGURED = [ -f $(BUILD_DIR)/Makefile ]
TESTS_ON = grep -qx 'BUILD_TESTING:BOOL=ON' $(BUILD_DIR)/CMakeCache.txt 2>/dev/null

.PHONY: all build run test install uninstall clean deb

all: build

# The calculator alone.
build:
	@.ci/packages.sh build
	@$(CONFIGURED) || $(CONFIGURE) -DBUILD_TESTING=OFF
	@$(BUILD) --target rpncalc

run: build
	@./$(BUILD_DIR)/rpncalc $(ARGS)

test:
	@.ci/packages.sh test
	@($(CONFIGURED) && $(TESTS_ON) && [ -z "$(CMAKE_OPTIONS)" ]) || \
		$(CONFIGURE) -DBUILD_TESTING=ON
	@$(BUILD)
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# CMake lists the files it installed, without DESTDIR, in install_manifest.txt: uninstall
# removes those, below the same DESTDIR.
install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

uninstall:
	@[ -f $(BUILD_DIR)/install_manifest.txt ] || \
		{ echo "Nothing to uninstall: $(BUILD_DIR)/install_manifest.txt is missing." >&2; exit 1; }
	@while IFS= read -r file || [ -n "$$file" ]; do rm -fv "$(DESTDIR)$$file"; done \
		<$(BUILD_DIR)/install_manifest.txt
	@rm -f $(BUILD_DIR)/install_manifest.txt

# The Debian package, built as a distribution builds it (dpkg-buildpackage, binary only,
# unsigned) in a copy of the source tree without the build folders, so that the work tree gets
# none of debhelper's files; the .deb lands in $(DEB_DIR).
DEB_DIR = $(BUILD_DIR)/deb
VERSION = $(shell awk '/^project/ && $$2 == "VERSION" { print $$3 }' CMakeLists.txt)
deb:
	@.ci/packages.sh deb
	@rm -rf $(DEB_DIR) && mkdir -p $(DEB_DIR)/rpncalc-$(VERSION)
	@tar -c --exclude-vcs --exclude='./build*' --exclude=./.cache . | \
		tar -x -C $(DEB_DIR)/rpncalc-$(VERSION)
	@cd $(DEB_DIR)/rpncalc-$(VERSION) && dpkg-buildpackage -us -uc -b >../build.log 2>&1 || \
		{ tail -40 ../build.log >&2; echo "dpkg-buildpackage failed: $(DEB_DIR)/build.log" >&2; \
		exit 1; }
	@ls $(DEB_DIR)/rpncalc_*.deb

clean:
	rm -rf $(BUILD_DIR)
