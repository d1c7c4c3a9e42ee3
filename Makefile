# Two build trees: LuaJIT in release mode, and PUC Lua 5.1 with AddressSanitizer + UBSan.
JOBS    ?= $(shell nproc)
RELEASE := build/release
ASAN    := build/asan
FUZZ    := build/fuzz
GH      := $(RELEASE)/app/gamehost

.PHONY: all deps release asan test test-release test-asan test-fuzz demo bench clean

all: release

deps:
	@scripts/install-deps.sh

$(RELEASE)/CMakeCache.txt:
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DGAMEHOST_LUA=luajit

$(ASAN)/CMakeCache.txt:
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DGAMEHOST_LUA=puc -DGAMEHOST_SANITIZE=ON

# libFuzzer targets (clang), each run for a bounded number of inputs.
$(FUZZ)/CMakeCache.txt:
	cmake -S tests/fuzz -B $(FUZZ) -DCMAKE_CXX_COMPILER=clang++

release: deps $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)

asan: deps $(ASAN)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)

test-release: release
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)

test-asan: asan
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)

test-fuzz: deps $(FUZZ)/CMakeCache.txt
	cmake --build $(FUZZ) -j $(JOBS)
	ctest --test-dir $(FUZZ) --output-on-failure -j $(JOBS)

test: test-release test-asan test-fuzz

# The update road: a release of the demo's content, served by gamehost-devserver, updated and played.
demo: release
	scripts/run-demo.sh $(RELEASE)

bench: release
	$(RELEASE)/bench/gamehost_bench

clean:
	rm -rf build
