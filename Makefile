# The two commands of the README: `make run` and `make test`. Both install the build
# packages that are missing first (Debian), then build with CMake.

DATA ?= data
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs for `make fuzz`; CI runs them shorter.
FUZZ_SECONDS ?= 300
FUZZ_TARGETS := fuzz_records fuzz_numbers fuzz_line_input fuzz_file_check
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := g++ make cmake pkg-config libncurses-dev libgtest-dev tmux libcairo2-dev libinih-dev \
  fonts-dejavu-core poppler-utils strace clang libclang-rt-14-dev libbenchmark-dev \
  groff-base mandoc dpkg-dev file libsqlite3-dev
# The developers' builds treat warnings as errors; a plain cmake build does not.
WERROR := -DINVENTORY_WERROR=ON
SAMPLE ?= sample
SAMPLE_OPTIONS ?=
BENCH_OPTIONS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
# A regular expression: only the rows it matches run (and bench/README.md stays as it is).
BENCH_FILTER ?=

.PHONY: all deps build run test test-asan crash-sweep soak fuzz sample bench clean

all: build

deps:
	@./scripts/install-deps $(PACKAGES)

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR)

build: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

# The program works in the current directory: run it inside the data directory, with
# BACK (beside the binary) on PATH for Data Backup.
run: build
	@mkdir -p "$(DATA)"
	cd "$(DATA)" && PATH="$(abspath $(BUILD)):$$PATH" "$(abspath $(BUILD))/inventory"

# A data set to try every screen on: the largest one by default, `SAMPLE_OPTIONS=--small`
# for a small shop. It is never written over existing data files.
sample: build
	"$(BUILD)/tools/inventory-sample" $(SAMPLE_OPTIONS) "$(SAMPLE)"
	@echo 'Try it: make run DATA=$(SAMPLE)'

# Every operation at the largest data set beside its limit, and the writing ones beside
# SQLite, measured in the same run (see bench/bench.h); the whole run is written to
# bench/README.md. The data set is written next to the build, on the disk the data
# lives on: syncs on a memory file system would cost nothing.
bench: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINVENTORY_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target inventory-bench
	cd $(BUILD) && ./bench/inventory-bench $(BENCH_OPTIONS) \
	  $(if $(BENCH_FILTER),--benchmark_filter='$(BENCH_FILTER)',--markdown=$(abspath bench/README.md))

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DINVENTORY_SANITIZE=ON $(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(abspath tests/lsan.supp) \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The real binary cut short at every data write point of each writing operation (strace
# fault injection); minutes, so not part of `make test`.
crash-sweep: build
	JOBS=$(JOBS) ./tools/crash-sweep $(BUILD)

# 2, 4 and 8 copies at once on the largest sample, SOAK_SECONDS each, some killed on the
# way; then every acknowledged posting and save is checked on disk (tools/soak.cpp). The
# folders are left in $(BUILD)/soak to look at.
SOAK_SECONDS ?= 20
soak: build
	"$(BUILD)/tools/inventory-soak" "$(BUILD)/inventory" "$(abspath $(BUILD))/soak" $(SOAK_SECONDS)

# Each libFuzzer target for FUZZ_SECONDS from the seed corpus in tests/fuzz/corpus; what
# it finds beyond the seeds stays in $(FUZZ_BUILD)/corpus. Fails on a crash, a leak or an
# undefined-behaviour report, leaving the input that caused it in $(FUZZ_BUILD).
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DINVENTORY_FUZZ=ON $(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p "$(FUZZ_BUILD)/corpus/$$t"; \
	  echo "== $$t: $(FUZZ_SECONDS) s"; \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    "$(FUZZ_BUILD)/tests/fuzz/$$t" -max_total_time=$(FUZZ_SECONDS) -detect_leaks=1 \
	    -print_final_stats=1 -artifact_prefix="$(FUZZ_BUILD)/$$t-" \
	    "$(FUZZ_BUILD)/corpus/$$t" "tests/fuzz/corpus/$$t"; \
	done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# Installing: the program, its BACK, the manual page and the documents go below PREFIX,
# with DESTDIR in front as usual (cmake/install.cmake says where each goes); `make
# uninstall` with the same two removes exactly those. `make deb` builds the Debian
# package, installed below /usr, in $(BUILD); MAINTAINER="Name <address>" names the
# shop's own packager in it.
PREFIX ?= /usr/local
DESTDIR ?=
MAINTAINER ?=

.PHONY: install uninstall deb

install: build
	DESTDIR="$(DESTDIR)" cmake --install "$(BUILD)" --prefix "$(PREFIX)"

uninstall: $(BUILD)/Makefile
	DESTDIR="$(DESTDIR)" cmake -DPREFIX="$(PREFIX)" -P "$(BUILD)/uninstall.cmake"

deb: build
	cpack --config "$(BUILD)/CPackConfig.cmake" -B "$(abspath $(BUILD))" \
	  $(if $(MAINTAINER),-D CPACK_DEBIAN_PACKAGE_MAINTAINER="$(MAINTAINER)")
