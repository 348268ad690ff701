# Entry points: `make run` starts the analyser, `make test` runs every test.
# A build with clang (make test CXX=clang++) has its own folder, build-clang, and C compiler.
ifneq ($(origin CXX),default)
export CXX
ifneq ($(filter clang%,$(notdir $(CXX))),)
BUILD      ?= build-clang
export CC  := $(subst clang++,clang,$(CXX))
endif
endif
BUILD      ?= build
PREFIX     ?= /usr/local
BUILD_TYPE ?= RelWithDebInfo
CMAKE_ARGS ?=
# The one clang-format that lays out the code: Debian 12's, installed by scripts/deps.sh test. Another
# release lays out some constructs differently, so format-check never calls whatever is installed.
CLANG_FORMAT := clang-format-14
LAUNCHER   := $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: deps deps-test build build-tests run run-generator test test-pure test-arm64 format format-check install uninstall \
        screenshots bench fuzz fuzz-build fuzz-smoke asan asan-ci tsan clean

deps:
	@scripts/deps.sh

deps-test:
	@scripts/deps.sh test

# The programs and what they install, nothing else: no tests, benchmarks or fuzz targets (and no
# GoogleTest needed). make test configures the same folder with the tests.
build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(LAUNCHER) -DTESSIK_TESTS=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD)

build-tests: deps-test
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(LAUNCHER) -DTESSIK_TESTS=ON $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD)

# Without a display the programs cannot open a window: say so in one line and stop.
need_display = $(if $(DISPLAY)$(WAYLAND_DISPLAY),,$(error $(1) needs a display: set DISPLAY, or run it as 'xvfb-run make $(2)'))

run:
	@$(call need_display,tessikw,run)
	@$(MAKE) --no-print-directory build
	cd $(BUILD)/run && ./tessikw

run-generator:
	@$(call need_display,vobrin,run-generator)
	@$(MAKE) --no-print-directory build
	cd $(BUILD)/run && ./vobrin

test: build-tests test-pure format-check
	cd $(BUILD) && ctest --output-on-failure -j2

# Every tracked C and C++ source laid out as .clang-format says (CI runs it as part of make test).
format-check: deps-test
	@git ls-files '*.c' '*.cpp' '*.h' '*.inc' | xargs $(CLANG_FORMAT) --dry-run -Werror
	@echo "Every source is formatted"

# Lays out every tracked C and C++ source in place with the same clang-format.
format: deps-test
	@git ls-files '*.c' '*.cpp' '*.h' '*.inc' | xargs $(CLANG_FORMAT) -i

# The pure tier alone, configured as on a machine without Qt and SDL and with the transform's portable
# path alone (as a build for another processor has it): the pure library and its tests must build
# and pass there.
test-pure: deps-test
	@cmake -S . -B $(BUILD)-pure -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(LAUNCHER) \
	    -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DTESSIK_CPU_CLONES=OFF \
	    $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD)-pure
	cd $(BUILD)-pure && ctest --output-on-failure -j2

# The pure tier cross-built for ARM64 (Debian's crossbuild-essential-arm64, GoogleTest from its
# sources) with the transform's portable path alone, its tests run under qemu-user.
test-arm64:
	@scripts/deps.sh arm64
	@cmake -S . -B $(BUILD)-arm64 -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(LAUNCHER) \
	    --toolchain cmake/aarch64-linux-gnu.cmake \
	    -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD)-arm64
	cd $(BUILD)-arm64 && ctest --output-on-failure -j2

# Installs under PREFIX (default /usr/local; DESTDIR is honoured) and lists what it put in place in
# $(BUILD)/install_manifest.txt, which `make uninstall` (with the same DESTDIR) reads back.
install: build
	cmake --install $(BUILD) --prefix "$(abspath $(PREFIX))"

uninstall:
	@packaging/uninstall.sh $(BUILD)/install_manifest.txt

# The pictures of the README, made from the built programs on a virtual display.
screenshots: deps-test build
	xvfb-run -a -s '-screen 0 1700x1100x24' scripts/screenshots.sh docs $(BUILD)/run

bench:
	@scripts/deps.sh bench
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSIK_BENCH=ON -DTESSIK_TESTS=OFF $(LAUNCHER) \
	    $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD)-bench --target tessik_bench
	cd $(BUILD)-bench && ./bench/tessik_bench $(BENCH_ARGS)

# Whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer, in Debug. Every error of
# either ends the test that met it: the build never lets UBSan recover, and UBSAN_OPTIONS halts on an
# error in the programs that the tests start too.
SANITIZER_ENV := UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
asan: deps-test
	@cmake -S . -B $(BUILD)-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSIK_SANITIZE=ON $(LAUNCHER) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD)-asan
	cd $(BUILD)-asan && $(SANITIZER_ENV) ctest --output-on-failure -j2

# The same sanitizers sized for CI: the pure tests and the program tests (tests/programs, the built
# programs driven on a virtual display), with only those two test executables and what they start
# built (in the same folder as make asan). ctest picks their tests by the label each test carries,
# the name of its executable.
ASAN_CI_TESTS := pure_tests programs_tests
asan-ci: deps-test
	@cmake -S . -B $(BUILD)-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSIK_SANITIZE=ON $(LAUNCHER) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD)-asan --target $(ASAN_CI_TESTS)
	cd $(BUILD)-asan && $(SANITIZER_ENV) ctest --output-on-failure -j2 -L '^(pure_tests|programs_tests)$$'

# The tests whose work runs on threads of its own, under ThreadSanitizer: saving files (the flush
# thread), the filter's run, vobrin's writing, the waveform summary, the statistics of a stretch, the
# spectrum over many segments, the sound output and the jobs behind them. Only their test executables are built, in a folder of their own; reports that come
# from inside the toolkit's own hand-offs are suppressed in tests/tsan.supp, each with its reason.
TSAN_TARGETS := pure_tests platform_tests dsp_tests generator_tests views_tests
TSAN_TESTS   := '^(OpenRegular|SaveFile|SharedFolders|Job|FilterRun|FilterPipelineRun|WrittenFile|Writing|Sound|StretchStats|StretchStatsKey|SegmentSpectraFile|SpectrumModes|SpectrogramPainter|SampleReader)\.|^WaveformPicture\.Summary'
# Left out: the run that writes a 4 GiB file (its threads are those of the other runs, and under the
# checker it would take many minutes).
TSAN_SKIP    := 'TheLongestStretchAWavFileHoldsAndNoLonger'
tsan: deps-test
	@cmake -S . -B $(BUILD)-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIK_TSAN=ON $(LAUNCHER) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD)-tsan --target $(TSAN_TARGETS)
	cd $(BUILD)-tsan && TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp second_deadlock_stack=1" \
	    ctest --output-on-failure -j2 -R $(TSAN_TESTS) -E $(TSAN_SKIP)

# Coverage-guided fuzzing for FUZZ_SECONDS (default 1200) of one target, chosen by FUZZ_TARGET:
# wavreader (default: the WAV chunk walk and the sample reader), filterfile (the filter file parser),
# wavlayout (the player's layout walk, checked against the reader's walk; its seeds are its own
# and the reader's), fieldtext (a field's text to numbers), cmdline (the command line: the first byte
# picks the program, NUL bytes separate the words) or printable (text shown in the log, the views and
# the terminal).
# New inputs go to fuzz-out/<target>/corpus, findings to fuzz-out/<target>/. The seed corpora and the
# regression inputs are also replayed by `make test`. An input that runs longer than 10 seconds is
# reported as a hang (libFuzzer's own limit, 20 minutes, would outlast the run). WAV inputs reach
# 64 KiB: the walk's chunk limit needs 8012 bytes, its line limit about 32 KiB.
FUZZ_SECONDS ?= 1200
FUZZ_TARGET  ?= wavreader
fuzz_maxlen_wavreader  := 65536
fuzz_maxlen_filterfile := 4096
fuzz_maxlen_wavlayout  := 65536
fuzz_maxlen_fieldtext  := 256
fuzz_maxlen_cmdline    := 1024
fuzz_maxlen_printable  := 4096
fuzz_seeds_wavreader  := $(wildcard tests/core/wav/fuzz-corpus tests/core/wav/regress)
fuzz_seeds_filterfile := $(wildcard tests/core/dsp/fuzz-corpus tests/core/dsp/regress)
fuzz_seeds_wavlayout  := $(wildcard tests/core/wav/layout-corpus tests/core/wav/layout-regress \
                           tests/core/wav/fuzz-corpus tests/core/wav/regress)
fuzz_seeds_fieldtext  := $(wildcard tests/core/text/fieldtext-corpus)
fuzz_seeds_cmdline    := $(wildcard tests/core/text/cmdline-corpus)
fuzz_seeds_printable  := $(wildcard tests/core/text/printable-corpus)
FUZZ_TARGETS := wavreader filterfile wavlayout fieldtext cmdline printable
# $(call fuzzrun,target,seconds,folder): runs the target's fuzzer from its seeds for that many seconds;
# new inputs go to folder/corpus (the seed folders of the tree are only read), findings to folder/.
# It is one command in braces, so that a negation or a redirection after it applies to the fuzzer.
fuzzrun = { mkdir -p $(3)/corpus && $(BUILD)-fuzz/tests/fuzz/$(1)_fuzz -max_total_time=$(2) -timeout=10 \
    -max_len=$(fuzz_maxlen_$(1)) -artifact_prefix=$(3)/ $(3)/corpus $(fuzz_seeds_$(1)); }

# The fuzz targets, built with clang (each needs only the pure sources it tests).
fuzz-build:
	@scripts/deps.sh fuzz
	@CXX=clang++ CC=clang cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIK_FUZZ=ON \
	    $(LAUNCHER) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD)-fuzz --target $(FUZZ_TARGETS:%=%_fuzz)

fuzz:
	@$(if $(fuzz_seeds_$(FUZZ_TARGET)),,$(error FUZZ_TARGET must be wavreader, filterfile, wavlayout, fieldtext, cmdline or printable))
	@$(MAKE) --no-print-directory fuzz-build FUZZ_TARGETS=$(FUZZ_TARGET)
	$(call fuzzrun,$(FUZZ_TARGET),$(FUZZ_SECONDS),fuzz-out/$(FUZZ_TARGET))

# Every fuzz target for FUZZ_SMOKE_SECONDS (default 30) from its seeds, one after the other, as CI
# runs them: any finding (a crash, a sanitizer's report, a leak, an input slower than 10 s, memory
# beyond libFuzzer's limit) fails, with the fuzzer's last lines and the input that found it, kept in
# $(BUILD)-fuzz/smoke/<target>/. Each run starts from the seeds alone.
FUZZ_SMOKE_SECONDS ?= 30
fuzz-smoke: fuzz-build
	@set -e; $(foreach t,$(FUZZ_TARGETS),\
	    echo "fuzz-smoke: $(t) for $(FUZZ_SMOKE_SECONDS) s"; rm -rf $(BUILD)-fuzz/smoke/$(t); \
	    mkdir -p $(BUILD)-fuzz/smoke/$(t); \
	    if ! $(call fuzzrun,$(t),$(FUZZ_SMOKE_SECONDS),$(BUILD)-fuzz/smoke/$(t)) 2>$(BUILD)-fuzz/smoke/$(t)/log; then \
	        tail -n 60 $(BUILD)-fuzz/smoke/$(t)/log; \
	        echo "fuzz-smoke: $(t) found a fault; its input and log are in $(BUILD)-fuzz/smoke/$(t)/"; exit 1; \
	    fi; tail -n 1 $(BUILD)-fuzz/smoke/$(t)/log;)

clean:
	rm -rf $(BUILD) $(BUILD)-pure $(BUILD)-arm64 $(BUILD)-asan $(BUILD)-tsan $(BUILD)-bench $(BUILD)-fuzz
