# Two build trees: LuaJIT in release mode, and PUC Lua 5.1 with AddressSanitizer + UBSan.
JOBS    ?= $(shell nproc)
RELEASE := build/release
ASAN    := build/asan
FUZZ    := build/fuzz
GH      := $(RELEASE)/app/gamehost
# Warnings in the project's own code fail the build (CI runs `make test`).
WERROR  ?= ON
# Every C++ file of the project, for the format check.
CXX_FILES = $(shell find src app tools tests bench \( -name '*.h' -o -name '*.cpp' \) | sort)

.PHONY: all deps release asan test test-release test-asan test-fuzz format format-check demo bench clean

all: release

deps:
	@scripts/install-deps.sh

$(RELEASE)/CMakeCache.txt:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DGAMEHOST_LUA=luajit -DGAMEHOST_WERROR=$(WERROR)

$(ASAN)/CMakeCache.txt:
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DGAMEHOST_LUA=puc -DGAMEHOST_SANITIZE=ON -DGAMEHOST_WERROR=$(WERROR)

# libFuzzer targets (clang), each run for a bounded number of inputs.
$(FUZZ)/CMakeCache.txt:
	cmake -S tests/fuzz -B $(FUZZ) -DCMAKE_CXX_COMPILER=clang++ -DGAMEHOST_WERROR=$(WERROR)

# A tree configured earlier keeps its cache; the warning setting is passed again each time.
release: deps $(RELEASE)/CMakeCache.txt
	cmake -S . -B $(RELEASE) -DGAMEHOST_WERROR=$(WERROR) > /dev/null
	cmake --build $(RELEASE) -j $(JOBS)

asan: deps $(ASAN)/CMakeCache.txt
	cmake -S . -B $(ASAN) -DGAMEHOST_WERROR=$(WERROR) > /dev/null
	cmake --build $(ASAN) -j $(JOBS)

test-release: release
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)

test-asan: asan
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)

test-fuzz: deps $(FUZZ)/CMakeCache.txt
	cmake -S tests/fuzz -B $(FUZZ) -DGAMEHOST_WERROR=$(WERROR) > /dev/null
	cmake --build $(FUZZ) -j $(JOBS)
	ctest --test-dir $(FUZZ) --output-on-failure -j $(JOBS)

# The layout of every C++ file follows .clang-format; `make format` rewrites the files that do not.
format-check: deps
	@clang-format --dry-run --Werror $(CXX_FILES) && echo "format check: $(words $(CXX_FILES)) files follow .clang-format"

format: deps
	clang-format -i $(CXX_FILES)

test: format-check test-release test-asan test-fuzz

# The demo's whole road (scripts/run-demo.sh): a release of its content packed, served by the
# development server, updated, played against the server; paced in real time.
demo: release
	scripts/run-demo.sh $(RELEASE)

bench: release
	$(RELEASE)/bench/gamehost_bench

clean:
	rm -rf build
