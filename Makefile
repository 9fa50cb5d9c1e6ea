# The two commands a newcomer needs: `make run` and `make test`.
BUILD      ?= build/release
ASAN_BUILD ?= build/asan
SHOP       ?= loja
JOBS       ?= $(shell nproc)

.PHONY: run test deps build asan-build bench clean

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DESTOQUE_SANITIZE=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

asan-build: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	@scripts/run-shop.sh $(BUILD) $(SHOP)

test: build asan-build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@echo "Benchmarks: $(BUILD)/bench/engine_bench FOLDER"

clean:
	rm -rf build
