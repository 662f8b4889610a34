# `make test` installs what is missing, builds everything with the sanitizers and runs every test.
# `make bench` builds the benchmark program optimised, in its own folder, and runs it.
JOBS ?= $(shell nproc)

.PHONY: test deps bench bench-deps clean

deps:
	bash tools/install-deps.sh

test: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DDELVINGER_SANITIZE=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS)

bench-deps:
	bash tools/install-deps.sh --bench

bench: bench-deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDELVINGER_BENCHMARKS=ON -DDELVINGER_TESTS=OFF
	cmake --build build/bench -j $(JOBS) --target delvinger_bench
	build/bench/benchmarks/delvinger_bench $(BENCH_FLAGS)

clean:
	rm -rf build
