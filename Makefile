# Entry points: `make run`, `make test`, `make bench`.
JOBS ?= $(shell nproc)

.PHONY: run test bench build-release build-test clean

run: build-release
	./build/release/app/speeddial

build-release:
	scripts/install-deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSD_TESTS=OFF
	cmake --build build/release -j $(JOBS)

build-test:
	scripts/install-deps test
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSD_SANITIZE=ON
	cmake --build build/test -j $(JOBS)

test: build-test
	cd build/test && ctest --output-on-failure -j $(JOBS)

bench:
	scripts/install-deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSD_TESTS=OFF -DSD_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/bench_*; do [ -x "$$b" ] && { echo "== $$b"; "$$b" || exit 1; }; done; true

clean:
	rm -rf build
