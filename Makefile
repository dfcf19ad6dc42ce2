# Two commands do all the set-up: `make run` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps deps-run deps-windows windows configure configure-run build run test test-asan test-debian bench \
	web serve-web format clean

all: build

# What building and running the program needs.
deps-run:
	@./scripts/install-deps.sh run

# That, plus what the tests, the packaging, the fuzzer and the benchmarks call.
deps:
	@./scripts/install-deps.sh test

# That, plus the cross-compiler and the .msi builder for `make windows`.
deps-windows:
	@./scripts/install-deps.sh windows

configure-run: deps-run
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# Only the programs' targets: the window shows without building the tests.
# `make run PROGRAM=dozator-trainer` starts the trainer instead.
PROGRAM ?= dozator
run: configure-run
	cmake --build $(BUILD) -j$(JOBS) --target dozator dozator-trainer
	./$(BUILD)/$(PROGRAM)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The Windows edition in $(WINDOWS_BUILD): dozator.exe and
# dozator-trainer.exe, static 64-bit programs cross-built with mingw-w64,
# their installer dozator-VERSION.msi (wixl), and SHA-256 checksums of all
# three in SHA256SUMS. This machine's build
# ($(BUILD)) decodes the pictures for it.
windows: deps-windows
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DDOZATOR_WINDOWS_BUILD=$(CURDIR)/$(WINDOWS_BUILD)
	cmake --build $(BUILD) -j$(JOBS) --target dozator_msi
	cat $(WINDOWS_BUILD)/SHA256SUMS

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
# Leaks inside system libraries are suppressed (the file says which and why);
# any undefined behaviour ends the program with a stack trace. The browser
# tests run the page and its WebAssembly core, which no native build changes,
# so they run once, in `make test`; the screen reader's tests too, whose
# AT-SPI and D-Bus libraries trip the leak checker.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDOZATOR_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --output-on-failure -j$(JOBS) -LE 'browser|orca|windows'

# `make test` from a fresh clone in minimal Debian 12 and 13 roots, as an
# ordinary user with sudo; the test names must match this machine's. The
# two run side by side (much of each is waiting on package installs); each
# one's output is shown when both have ended.
DEBIAN_RELEASES ?= bookworm trixie
test-debian: build
	@status=0; pids=""; \
	for release in $(DEBIAN_RELEASES); do \
	    ./scripts/test-in-debian.sh $$release $(BUILD) >$(BUILD)/test-$$release.log 2>&1 & \
	    pids="$$pids $$!"; \
	done; \
	for pid in $$pids; do wait $$pid || status=1; done; \
	for release in $(DEBIAN_RELEASES); do \
	    echo "==== $$release ($(BUILD)/test-$$release.log)"; \
	    grep -A40 -E '\*\*\*(Failed|Timeout|Exception)' $(BUILD)/test-$$release.log; \
	    tail -n 40 $(BUILD)/test-$$release.log; \
	done; \
	exit $$status

# Instructions to the first frame, memory and idle CPU against the bare
# window that draws the console's parts, and micro-benchmarks; the Windows
# trainer's figures under Wine (bench/windows.sh).
bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DDOZATOR_BUILD_BENCH=ON -DDOZATOR_BUILD_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	status=0; \
	./bench/run.sh $(BENCH_BUILD) || status=1; \
	flock /tmp/dozator-wine.lock ./bench/windows.sh $(BENCH_BUILD) || status=1; \
	$(MAKE) web && (cd web && npm ci --ignore-scripts --no-audit --no-fund) && \
	    (cd web/bench && npm ci --ignore-scripts --no-audit --no-fund) && \
	    node web/bench.mjs $(WEB_SITE) || status=1; \
	exit $$status

# The console in a browser: a static site in build-web/site/.
WEB_SITE ?= build-web/site
web: deps
	./web/build-site.sh $(WEB_SITE)

serve-web: web
	node web/serve.mjs $(WEB_SITE) --port 8000

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) build-web build-page
