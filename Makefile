# Entry points: `make run`, `make test`, `make bench`, `make fuzz`, `make tsan`, `make load`,
# `make windows`, `make test-windows`.
JOBS ?= $(shell nproc)
# Fuzz targets `make fuzz` runs (all when empty), and how many at a time.
FUZZ_TARGETS ?=
FUZZ_JOBS ?= 3

.PHONY: run test bench fuzz tsan load windows windows-tools test-windows test-windows-run build-release build-test clean

run: build-release
	./build/release/app/speeddial

build-release:
	scripts/install-deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSD_TESTS=OFF -DSD_WERROR=OFF
	cmake --build build/release -j $(JOBS)

build-test:
	scripts/install-deps test
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSD_SANITIZE=ON -DSD_WERROR=ON
	cmake --build build/test -j $(JOBS)

test: build-test
	cd build/test && ctest --output-on-failure -j $(JOBS)

bench:
	scripts/install-deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSD_TESTS=OFF -DSD_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/bench_*; do [ -x "$$b" ] && { echo "== $$b"; "$$b" || exit 1; }; done; true

# The fuzz targets of tests/fuzz: g++ compiles (CP932 literals), clang++ links libFuzzer.
fuzz:
	scripts/install-deps fuzz
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
	  -DSD_SANITIZE=ON -DSD_FUZZ=ON -DSD_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS) --target fuzz_targets
	FUZZ_JOBS=$(FUZZ_JOBS) tests/fuzz/run.sh build/fuzz $(FUZZ_TARGETS)

# ThreadSanitizer build of the editor, socket and link tests.
tsan:
	scripts/install-deps test
	cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSD_TSAN=ON
	cmake --build build/tsan -j $(JOBS) --target test_webedit test_netcore test_unitlink html_pages
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build/tsan/tests/test_webedit
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build/tsan/tests/test_netcore
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build/tsan/tests/test_unitlink

# The editor under load for a whole minute (`make test` runs the same test for a few seconds).
load: build-test
	SD_LOAD_SECONDS=60 build/test/tests/test_webedit --gtest_filter='EditorLoad.*'

# The program for 64-bit Windows, cross-built with MinGW-w64, packed as build/windows/speeddial/
# (the .exe and HTMLFiles/) and build/windows/speeddial.zip. The page generator and the icon
# writer run during the build, so they are built for this machine first.
WIN_TOOLS = build/windows-tools
WIN_BUILD = build/windows/cross
WIN_DIST = build/windows/speeddial

windows-tools:
	scripts/install-deps windows
	cmake -S . -B $(WIN_TOOLS) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSD_TESTS=OFF -DSD_WINDOWS_TOOLS=ON
	cmake --build $(WIN_TOOLS) -j $(JOBS) --target make_pages make_icon
	mkdir -p $(WIN_TOOLS)/bin
	cp $(WIN_TOOLS)/webedit/make_pages $(WIN_TOOLS)/app/make_icon $(WIN_TOOLS)/bin/

windows: windows-tools
	cmake -S . -B $(WIN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSD_TESTS=OFF -DSD_WERROR=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DSD_HOST_TOOLS=$(CURDIR)/$(WIN_TOOLS)/bin
	cmake --build $(WIN_BUILD) -j $(JOBS) --target speeddial html_pages
	rm -rf $(WIN_DIST) build/windows/speeddial.zip
	mkdir -p $(WIN_DIST)
	cp $(WIN_BUILD)/app/speeddial.exe $(WIN_DIST)/
	cp -r $(WIN_BUILD)/app/HTMLFiles $(WIN_DIST)/HTMLFiles
	cd build/windows && zip -qr speeddial.zip speeddial
	@echo "build/windows/speeddial/ and build/windows/speeddial.zip are ready"

# The suites cross-built for Windows (GoogleTest from Debian's sources, warnings as errors) and
# run under Wine. Every Wine call, the test discovery during the build included, needs a
# display: the whole run goes inside one Xvfb, and the prefix's wineserver is stopped after it
# so that no later run meets one bound to a display that is gone.
WIN_TEST = build/windows/test
WIN_PREFIX = $(CURDIR)/build/windows/wine
# The pipe the shell that keeps the prefix's desktop reads from, open until the run ends.
WIN_SESSION_KEEP = build/windows/wine-session

test-windows: windows-tools
	xvfb-run -a -s "-screen 0 1280x1024x24" $(MAKE) --no-print-directory test-windows-run

# The prefix's session (the Wine server, its system processes and the desktop) is brought up
# before any other Wine call, its standard streams on /dev/null, and kept until the run ends: a
# process of the session inherits the streams of the one that starts it, and started by a test
# (or by the build's test discovery) it would hold that test's output pipe, so that ctest counted
# the test as running until the session ended. The server stays by itself (-p; it needs the
# prefix's folder, which the first program fills); the desktop goes once no program uses it, so a
# console shell waiting on a pipe keeps it.
# A Wine process started beside many others now and then dies before the test begins (it ends
# in 0.00 s with no output): such a test is run again, up to three times; a real failure fails
# every time.
# The dialogs' template font is shown in IPAPGothic (fonts-ipafont-gothic), as on a Japanese
# system in its own face; the name goes to Wine as UTF-8 whatever the caller's locale.
test-windows-run:
	@test -n "$$DISPLAY" || { echo "test-windows-run needs a display (make test-windows)" >&2; exit 1; }
	mkdir -p $(WIN_PREFIX); export WINEPREFIX=$(WIN_PREFIX) WINEDEBUG=-all; \
	wineserver -k 2>/dev/null; wineserver -w; \
	wineserver -p </dev/null >/dev/null 2>&1 && \
	wine cmd /c exit </dev/null >/dev/null 2>&1 && \
	rm -f $(WIN_SESSION_KEEP) && mkfifo $(WIN_SESSION_KEEP) && \
	{ wine cmd <$(WIN_SESSION_KEEP) >/dev/null 2>&1 & } && exec 9>$(WIN_SESSION_KEEP) && \
	LC_ALL=C.UTF-8 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /d IPAPGothic /f >/dev/null && \
	cmake -S . -B $(WIN_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DSD_HOST_TOOLS=$(CURDIR)/$(WIN_TOOLS)/bin \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DSD_WERROR=ON && \
	cmake --build $(WIN_TEST) -j $(JOBS) && \
	(cd $(WIN_TEST) && ctest --output-on-failure -j $(JOBS) --repeat until-pass:3); \
	rc=$$?; exec 9>&-; wineserver -k; rm -f $(WIN_SESSION_KEEP); exit $$rc

clean:
	rm -rf build
