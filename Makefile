# The two commands a newcomer needs: `make run` and `make test`.
BUILD      ?= build/release
ASAN_BUILD ?= build/asan
FUZZ_BUILD ?= build/fuzz
PACKAGE_BUILD ?= build/package
PREFIX     ?= /usr/local
SHOP       ?= loja
JOBS       ?= $(shell nproc)
# The clang of the fuzz targets: its version is kept in one file, read by every script.
CLANG_VERSION := $(shell cat scripts/clang-version)

.PHONY: run test deps build asan-build fuzz-build fuzz bench clean install package

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DESTOQUE_SANITIZE=ON

# The fuzz targets: clang, libFuzzer and the sanitizers, in a tree of their own.
$(FUZZ_BUILD)/build.ninja:
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++-$(CLANG_VERSION) -DESTOQUE_FUZZ=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

asan-build: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

fuzz-build: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

# The commands, manual pages, wallpaper, desktop entry and icon under PREFIX (DESTDIR honoured).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, checked by lintian: $(PACKAGE_BUILD)/estoque_VERSION_ARCH.deb
package: deps
	scripts/package.sh $(PACKAGE_BUILD) $(JOBS)

run: build
	@scripts/run-shop.sh $(BUILD) $(SHOP)

test: build asan-build fuzz-build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS)

# Longer fuzz runs that add what they find to fuzz/corpus/: make fuzz FUZZ_SECONDS=600
FUZZ_SECONDS ?= 300
fuzz: deps
	scripts/fuzz.sh $(FUZZ_SECONDS)

bench: build
	@echo "Benchmarks: $(BUILD)/bench/engine_bench FOLDER"

clean:
	rm -rf build
