# `make run` installs what is missing, builds the game optimised in its own folder and starts it from here, where it
# finds its assets and keeps the player's progress.
# `make level-check` installs what is missing and builds the level tool optimised beside the game, in build/release.
# `make test` installs what is missing, builds everything with the sanitizers and runs every test.
# `make bench` builds the benchmark program optimised, in its own folder, and runs it.
# `make fuzz` builds the fuzzing harnesses with clang and libFuzzer and runs each for FUZZ_SECONDS
# (FUZZ_HARNESSES names some of them, for example FUZZ_HARNESSES="json level"; all by default).
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_HARNESSES ?=

.PHONY: run level-check release-config test deps bench bench-deps fuzz fuzz-deps clean

deps:
	bash tools/install-deps.sh

release-config: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DDELVINGER_TESTS=OFF

run: release-config
	cmake --build build/release -j $(JOBS) --target delvinger
	build/release/delvinger

level-check: release-config
	cmake --build build/release -j $(JOBS) --target level_check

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

fuzz-deps:
	bash tools/install-deps.sh --fuzz

fuzz: fuzz-deps
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
		-DDELVINGER_SANITIZE=ON -DDELVINGER_FUZZ=ON -DDELVINGER_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS) $(if $(FUZZ_HARNESSES),--target $(addprefix fuzz_,$(FUZZ_HARNESSES)))
	bash fuzz/run.sh build/fuzz $(FUZZ_SECONDS) $(FUZZ_HARNESSES)

clean:
	rm -rf build
